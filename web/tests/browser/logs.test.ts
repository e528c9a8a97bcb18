import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { LogEntry } from '@/lib/backend/records';
import { defaultWorkspace, filter, log, project } from '@/testing/records';
import { callsOf, fire, type Scenario } from './support/fakeBridge';
import { pageHarness, screenshots, type ColorScheme } from './support/harness';

const shot = screenshots(process.env.SHOTS);

const workspaces = [defaultWorkspace()];
const projects = [project()];
const filters = [
  filter('all', 'All Logs'),
  filter('errors', 'Errors', 1, { filterConfig: { tags: { log_level: ['error'] } } }),
];
const catalog = { get_workspaces: workspaces, get_projects: projects, get_filters: filters };

const pages = pageHarness({ base: { answers: catalog } });
const open = (path: string, scenario: Scenario = {}, colorScheme: ColorScheme = 'light') =>
  pages.open(path, scenario, { colorScheme });

const entry = (id: number, o: Partial<LogEntry> = {}) => log(id, { message: `live ${id}`, ...o });

const rowIds = (page: Page) =>
  page.locator('tr[data-log-id]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-log-id'))));

const pageText = (page: Page) => page.getByTestId('filter-page').innerText();
const hold = (page: Page, name: string) => page.evaluate((n) => window.__fake.hold(n), name);
const release = (page: Page, name: string) => page.evaluate((n) => window.__fake.release(n), name);
const selected = (page: Page) =>
  page.locator('tr[data-selected]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-log-id'))));
const checkbox = (page: Page, id: number) => page.locator(`tr[data-log-id="${id}"] input[type=checkbox]`);
const batch = (page: Page, logs: unknown[]) => fire(page, 'brevane-log-batch', { projectId: 'p', logs });
const menuLabels = async (page: Page) => {
  const shown = await callsOf(page, 'show_context_menu');
  return (shown.at(-1)?.items as { label?: string }[]).map((i) => i.label ?? '---');
};
const atBottom = (page: Page) =>
  page.getByTestId('log-scroller').evaluate((e) => e.scrollHeight - e.scrollTop - e.clientHeight < 4);

describe('filter page states', () => {
  it('shows the table of the open filter at its end, only the rows in view, in light and dark', async () => {
    for (const scheme of ['light', 'dark'] as const) {
      const page = await open('/project/p/all', { logs: { p: 300 } }, scheme);
      await page.locator('tr[data-log-id="300"]').waitFor();
      const ids = await rowIds(page);
      expect(ids.length).toBeLessThan(150);
      expect(ids.at(-1)).toBe(300);
      expect(await atBottom(page)).toBe(true);
      await shot(page, `logs-${scheme}.png`);
      await page.close();
    }
  });

  it('says when the filter is missing, the rows are loading, or none is visible; the slots stay', async () => {
    const missing = await open('/project/p/nope', { logs: { p: 3 } });
    await missing.getByText('Loading filter...').waitFor();
    await missing.close();

    const page = await open('/project/p/all', { logs: { p: 3 } });
    await page.locator('tr[data-log-id="3"]').waitFor();
    await hold(page, 'get_logs');
    // A configuration whose rows are not cached: the table's place says so, the header stays.
    await page.evaluate(() => window.__fake.answers);
    await fire(page, 'menu-action', 'level-info');
    await page.getByText('Loading logs...').waitFor();
    expect(await pageText(page)).toContain('All Logs');
    await release(page, 'get_logs');
    // The fake answers every level; the page shows only the levels left (debug, warn, error, fatal).
    await page.locator('tr[data-log-id="2"]').waitFor();
    expect(await rowIds(page)).toEqual([2]);
    await fire(page, 'menu-action', 'level-error');
    await page.getByText('No logs yet. Send some logs to this project.').waitFor();
    expect(await pageText(page)).toContain('All Logs');
    await page.close();
  });

  it('reads ids and timestamps past 2^53 and shows a time without a calendar date as its number', async () => {
    const page = await open('/project/p/all', {
      answers: { get_logs: [entry(2, { timestamp: 2 ** 63 }), entry(1, { timestamp: -(2 ** 63) })] },
    });
    await page.locator('tr[data-log-id="2"]').waitFor();
    const text = await page.locator('tr[data-log-id="2"]').innerText();
    expect(text).toContain('9223372036854776000');
    await batch(page, [entry(2 ** 53 + 1, { message: 'huge id', timestamp: 8.64e15 + 1 })]);
    await page.getByText('huge id').waitFor();
    expect(await page.getByText('Something went wrong').count()).toBe(0);
    await page.close();
  });
});

describe('selection', () => {
  it('checkbox clicks: single, Shift range, Ctrl toggle; header checkbox; Ctrl+A in the page', async () => {
    const page = await open('/project/p/all', { logs: { p: 10 } });
    await page.locator('tr[data-log-id="10"]').waitFor();
    await checkbox(page, 3).click({ modifiers: ['Shift'] });
    expect(await selected(page)).toEqual([3]);
    await checkbox(page, 6).click({ modifiers: ['Shift'] });
    expect(await selected(page)).toEqual([3, 4, 5, 6]);
    await checkbox(page, 5).click({ modifiers: ['Control'] });
    expect(await selected(page)).toEqual([3, 4, 6]);
    await checkbox(page, 4).click();
    expect(await selected(page)).toEqual([4]);
    await checkbox(page, 4).click();
    expect(await selected(page)).toEqual([4]);
    // A click elsewhere in the row changes nothing.
    await page.locator('tr[data-log-id="7"] td').nth(2).click();
    expect(await selected(page)).toEqual([4]);
    const header = page.getByRole('checkbox', { name: 'Select all logs' });
    expect(await header.evaluate((e: HTMLInputElement) => e.indeterminate)).toBe(true);
    await header.click();
    expect(await selected(page)).toHaveLength(10);
    expect(await header.isChecked()).toBe(true);
    await header.click();
    expect(await selected(page)).toEqual([]);
    await page.getByTestId('filter-page').focus();
    await page.keyboard.press('Control+a');
    expect(await selected(page)).toHaveLength(10);
    // A changed configuration clears the selection.
    await fire(page, 'menu-action', 'level-debug');
    await expect.poll(() => selected(page)).toEqual([]);
    await page.close();
  });

  it('Ctrl+C with rows selected and no text selected leaves the clipboard alone; with text it copies', async () => {
    const page = await open('/project/p/all', { logs: { p: 10 } });
    await page.locator('tr[data-log-id="10"]').waitFor();
    // Whether the page let the key through to the web view's copy command (which, with nothing selected,
    // empties the desktop's clipboard in WebKitGTK).
    await page.evaluate(() => {
      window.addEventListener(
        'keydown',
        (e) => ((window as unknown as { copyLetThrough: boolean }).copyLetThrough = !e.defaultPrevented),
      );
    });
    const copyKey = async (key = 'Control+c') => {
      await page.keyboard.press(key);
      return page.evaluate(() => (window as unknown as { copyLetThrough: boolean }).copyLetThrough);
    };
    await checkbox(page, 3).click();
    await checkbox(page, 5).click({ modifiers: ['Shift'] });
    expect(await selected(page)).toEqual([3, 4, 5]);
    expect(await copyKey()).toBe(false);
    expect(await copyKey('Control+Insert')).toBe(false);
    await page.getByTestId('filter-page').focus();
    expect(await copyKey()).toBe(false);
    // Selected text of the page, or of a field, is copied as before.
    await page.locator('tr[data-log-id="7"]').evaluate((row) => getSelection()?.selectAllChildren(row));
    expect(await copyKey()).toBe(true);
    await page.evaluate(() => getSelection()?.removeAllRanges());
    const search = page.getByPlaceholder(/search/i).first();
    await search.fill('needle');
    await search.focus();
    expect(await copyKey()).toBe(false);
    await search.selectText();
    expect(await copyKey()).toBe(true);
    await page.close();
  });

  it('expands a row with context or tags; the column menu hides and shows columns', async () => {
    const page = await open('/project/p/all', {
      answers: {
        get_logs: [
          entry(3, { tags: { a: '1', b: '2', c: '3' }, appName: 'shop', env: 'prod', context: { k: { deep: [1] } } }),
          entry(2, { context: {} }),
          entry(1),
        ],
      },
    });
    await page.locator('tr[data-log-id="3"]').waitFor();
    expect(await page.locator('tr[data-log-id="1"] [aria-label="Expand details"]').count()).toBe(0);
    await page.locator('tr[data-log-id="1"]').getByText('live 1').click();
    expect(await page.locator('tr[data-details-of]').count()).toBe(0);
    await page.locator('tr[data-log-id="2"]').getByText('live 2').click();
    await page.locator('tr[data-details-of="2"]').getByText('Context').waitFor();
    await page.locator('tr[data-log-id="3"] [aria-label="Expand details"]').click();
    const details = await page.locator('tr[data-details-of="3"]').innerText();
    for (const text of ['Context', 'Tags', 'a: 1', 'c: 3', 'App', 'shop', 'Env', 'prod'])
      expect(details).toContain(text);
    await page.getByRole('button', { name: 'Columns' }).click();
    await page.getByText('5 visible').waitFor();
    await page.getByRole('checkbox', { name: 'Tags' }).click();
    await page.getByText('6 visible').waitFor();
    await page.keyboard.press('Escape');
    const row = await page.locator('tr[data-log-id="3"]').innerText();
    expect(row).toContain('a: 1');
    expect(row).toContain('+1');
    expect(row).not.toContain('c: 3');
    await shot(page, 'logs-expanded.png');
    await page.close();
  });
});

describe('live tail', () => {
  it('a new row comes tinted in the render that shows it, not in a frame after it', async () => {
    const page = await open('/project/p/all', { logs: { p: 200 } });
    await page.locator('tr[data-log-id="200"]').waitFor();
    // Each row as it enters the page: whether it is tinted then, and each tint set on a row already in.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { seen: string[] }).seen = seen;
      new MutationObserver((records) => {
        for (const r of records) {
          for (const n of r.addedNodes)
            if (n instanceof HTMLTableRowElement && n.dataset.logId)
              seen.push(`${n.dataset.logId}:${n.dataset.new ? 'tinted' : 'plain'}`);
          if (r.type === 'attributes' && r.oldValue === null) seen.push('tinted later');
        }
      }).observe(document.body, {
        subtree: true,
        childList: true,
        attributes: true,
        attributeFilter: ['data-new'],
        attributeOldValue: true,
      });
    });
    await batch(page, [entry(201), entry(202)]);
    await page.locator('tr[data-log-id="202"][data-new]').waitFor();
    expect(await page.evaluate(() => (window as unknown as { seen: string[] }).seen)).toEqual([
      '201:tinted',
      '202:tinted',
    ]);
    await page.close();
  });

  it('follows and tints new rows; paused it counts them in the pill; the pill resumes', async () => {
    const page = await open('/project/p/all', { logs: { p: 200 } });
    await page.clock.install();
    await page.locator('tr[data-log-id="200"]').waitFor();
    await batch(page, [entry(201), entry(202)]);
    await page.locator('tr[data-log-id="202"][data-new]').waitFor();
    await expect.poll(() => atBottom(page)).toBe(true);
    expect(await page.getByText('new log').count()).toBe(0);

    await fire(page, 'menu-action', 'pause-resume');
    await batch(page, [entry(203), entry(204), entry(205)]);
    await page.getByText('3 new logs').waitFor();
    await batch(page, [entry(206)]);
    await page.getByText('4 new logs').waitFor();
    // Paused: the list stays where it was.
    expect(await atBottom(page)).toBe(false);
    expect(await page.locator('tr[data-log-id="203"][data-new]').count()).toBe(1);
    await page.clock.runFor(3100);
    await expect.poll(() => page.locator('tr[data-new]').count()).toBe(0);
    // Resuming through the menu leaves the pill; its click hides it and scrolls to the end.
    await fire(page, 'menu-action', 'pause-resume');
    expect(await page.getByText('4 new logs').count()).toBe(1);
    await page.getByText('4 new logs').click();
    await expect.poll(() => page.getByText('new log').count()).toBe(0);
    await page.clock.runFor(2000);
    await expect.poll(() => atBottom(page)).toBe(true);
    // Paused again, a trace row counts like any other: without a level choice the table has no level
    // condition, as the backend has none (it used to be hidden and uncounted).
    await fire(page, 'menu-action', 'pause-resume');
    await page.evaluate(() => window.__fake.dropHolds());
    await batch(page, [entry(207, { level: 'trace' })]);
    await page.getByText('1 new log').waitFor();
    await page.close();
  });

  it('a hidden page takes its batches once it is shown again, in one render', async () => {
    const page = await open('/project/p/all', { logs: { p: 200 } });
    await page.locator('tr[data-log-id="200"]').waitFor();
    // As WebKit tells a page whose window is hidden or minimised.
    const setHidden = (hidden: boolean) =>
      page.evaluate((h) => {
        Object.defineProperty(document, 'visibilityState', {
          configurable: true,
          get: () => (h ? 'hidden' : 'visible'),
        });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await setHidden(true);
    await batch(page, [entry(201)]);
    await batch(page, [entry(202), entry(203)]);
    await page.waitForTimeout(300);
    expect(await page.locator('tr[data-log-id="201"]').count()).toBe(0);
    await page.evaluate(() => {
      const w = window as unknown as { added: number };
      w.added = 0;
      new MutationObserver(() => w.added++).observe(document.querySelector('tbody')!, {
        childList: true,
        subtree: true,
      });
    });
    await setHidden(false);
    await page.locator('tr[data-log-id="203"][data-new]').waitFor();
    expect((await rowIds(page)).slice(-4)).toEqual([200, 201, 202, 203]);
    expect(await page.evaluate(() => (window as unknown as { added: number }).added)).toBe(1);
    await page.close();
  });

  it("fades a new row's tint along ease-out in steps, without an animation that repaints every frame", async () => {
    const page = await open('/project/p/all', { logs: { p: 20 } });
    await page.clock.install();
    await page.locator('tr[data-log-id="20"]').waitFor();
    await batch(page, [entry(21)]);
    await page.locator('tr[data-log-id="21"][data-new]').waitFor();
    const cell = page.locator('tr[data-log-id="21"] td').nth(3);
    const alpha = () =>
      cell.evaluate((td) => {
        const parts = /\((.*)\)/.exec(getComputedStyle(td).backgroundColor)![1]!.split(',').map(Number);
        return parts[3] ?? 1;
      });
    const animations = () => page.evaluate(() => document.getAnimations().length);
    // The clock runs on in real time besides the test's jumps: the reads allow a few steps more.
    expect(await alpha()).toBeGreaterThan(0.105);
    expect(await alpha()).toBeLessThanOrEqual(0.121);
    expect(await animations()).toBe(0);
    // Half way the ease-out curve is at 0.685, so 0.12 × 0.315 = 0.038 is left; a step later, less.
    await page.clock.runFor(1500);
    await expect.poll(alpha).toBeLessThan(0.04);
    expect(await alpha()).toBeGreaterThan(0.015);
    expect(await animations()).toBe(0);
    await page.clock.runFor(1600);
    await expect.poll(() => page.locator('tr[data-new]').count()).toBe(0);
    expect(await alpha()).toBe(0);
    await page.close();
  });

  it('puts older rows in front without moving the rows on screen, untinted and uncounted', async () => {
    const page = await open('/project/p/all', { logs: { p: 1200 } });
    await page.locator('tr[data-log-id="1200"]').waitFor();
    await fire(page, 'menu-action', 'pause-resume');
    await hold(page, 'get_logs');
    const older = { params: { projectId: 'p', filterConfig: {}, limit: 500, beforeId: 701 } };
    await expect
      .poll(
        async () => {
          await fire(page, 'menu-action', 'scroll-top');
          return callsOf(page, 'get_logs');
        },
        { timeout: 10000, interval: 500 },
      )
      .toContainEqual(older);
    await page.locator('tr[data-log-id="701"]').waitFor();
    await page.waitForTimeout(300);
    const before = await page.locator('tr[data-log-id="701"]').boundingBox();
    await release(page, 'get_logs');
    await page.locator('tr[data-log-id="700"]').waitFor({ state: 'attached' });
    await page.waitForTimeout(300);
    const after = await page.locator('tr[data-log-id="701"]').boundingBox();
    expect(Math.abs((after?.y ?? 0) - (before?.y ?? 0))).toBeLessThan(2);
    expect(await page.locator('tr[data-new]').count()).toBe(0);
    expect(await page.getByText('new log').count()).toBe(0);
    // One older load for the one arrival at the top.
    expect((await callsOf(page, 'get_logs')).filter((c) => JSON.stringify(c).includes('beforeId'))).toHaveLength(1);
    await page.close();
  });

  it('switching between two cached filters tints and counts nothing', async () => {
    const page = await open('/project/p/all', { logs: { p: 20 } });
    await page.locator('tr[data-log-id="20"]').waitFor();
    await fire(page, 'menu-action', 'pause-resume');
    for (const target of ['errors', 'all', 'errors', 'all']) {
      await page.evaluate((t) => window.history.pushState({}, '', `/project/p/${t}`), target);
      await page.evaluate(() => window.dispatchEvent(new PopStateEvent('popstate')));
      await page.locator('tr[data-log-id="20"]').waitFor();
    }
    expect(await page.locator('tr[data-new]').count()).toBe(0);
    expect(await page.getByText('new log').count()).toBe(0);
    await page.close();
  });
});

describe('row menu', () => {
  it('offers the single-row and the selection menu and deletes the selection', async () => {
    const page = await open('/project/p/all', {
      logs: { p: 10 },
      answers: { show_context_menu: null, delete_logs: null },
    });
    await page.locator('tr[data-log-id="10"]').waitFor();
    await page.locator('tr[data-log-id="5"] td').nth(4).click({ button: 'right' });
    expect(await menuLabels(page)).toEqual([
      'Copy as JSON',
      'Copy as Prompt',
      'Copy Context',
      'Copy Message',
      '---',
      'Open in Inspector',
    ]);
    expect((await callsOf(page, 'show_context_menu')).at(-1)?.items).toContainEqual({
      id: 'ctx-2',
      label: 'Copy Context',
      disabled: true,
    });
    await checkbox(page, 4).click();
    await checkbox(page, 6).click({ modifiers: ['Shift'] });
    await page.locator('tr[data-log-id="9"] td').nth(4).click({ button: 'right' });
    expect((await menuLabels(page))[0]).toBe('Copy as JSON');
    await page.locator('tr[data-log-id="5"] td').nth(4).click({ button: 'right' });
    expect(await menuLabels(page)).toEqual([
      'Copy 3 logs as JSON',
      'Copy 3 logs as text',
      'Export 3 selected logs...',
      '---',
      'Delete 3 selected logs',
    ]);
    const loads = (await callsOf(page, 'get_logs')).length;
    await fire(page, 'context-menu-action', 'ctx-3');
    await expect.poll(() => callsOf(page, 'delete_logs')).toEqual([{ ids: [4, 5, 6] }]);
    await expect.poll(() => selected(page)).toEqual([]);
    await expect.poll(async () => (await callsOf(page, 'get_logs')).length).toBeGreaterThan(loads);
    await page.close();
  });

  it('a failing delete keeps the selection and says so', async () => {
    const page = await open('/project/p/all', {
      logs: { p: 10 },
      answers: { show_context_menu: null, delete_logs: { error: 'database is locked' } },
    });
    await page.locator('tr[data-log-id="10"]').waitFor();
    await checkbox(page, 4).click();
    await checkbox(page, 5).click({ modifiers: ['Shift'] });
    await page.locator('tr[data-log-id="5"] td').nth(4).click({ button: 'right' });
    await fire(page, 'context-menu-action', 'ctx-3');
    await page.getByText('The selected logs could not be deleted.').waitFor();
    expect(await selected(page)).toEqual([4, 5]);
    await page.close();
  });
});
