import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { defaultWorkspace, filter, log, project } from '@/testing/records';
import { callsOf, fire, type Scenario } from './support/fakeBridge';
import { pageHarness } from './support/harness';

// The live table in real use: leaving and finding the end while rows stream in, loading older rows at the
// top, the selection across filters and projects, the loaded-row bound and the fixed header.

const workspaces = [defaultWorkspace()];
const projects = [project(), project({ id: 'q', name: 'Blog' })];
const filters = [
  filter('all', 'All Logs'),
  filter('errors', 'Errors', 1, { filterConfig: { tags: { log_level: ['error'] } } }),
  filter('qall', 'All Logs', 0, { projectId: 'q' }),
];

const pages = pageHarness({ base: { answers: { get_workspaces: workspaces, get_projects: projects }, filters } });
const open = (path: string, scenario: Scenario = {}) => pages.open(path, scenario);

const entry = (id: number) => log(id, { message: `live ${id}` });
const entries = (from: number, to: number) => {
  const out = [];
  for (let id = from; id <= to; id++) out.push(entry(id));
  return out;
};

const scroller = (page: Page) => page.getByTestId('log-scroller');
const selected = (page: Page) =>
  page.locator('tr[data-selected]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-log-id'))));
const checkbox = (page: Page, id: number) => page.locator(`tr[data-log-id="${id}"] input[type=checkbox]`);
const batch = (page: Page, logs: unknown[]) => fire(page, 'brevane-log-batch', { projectId: 'p', logs });
const go = async (page: Page, path: string) => {
  await page.evaluate((p) => window.history.pushState({}, '', p), path);
  await page.evaluate(() => window.dispatchEvent(new PopStateEvent('popstate')));
};
const scrollState = (page: Page) =>
  scroller(page).evaluate((e) => ({ top: e.scrollTop, fromEnd: e.scrollHeight - e.scrollTop - e.clientHeight }));
const atEnd = async (page: Page) => (await scrollState(page)).fromEnd < 4;

/** Posts a live batch of `size` rows every `every` ms from inside the page, storing them in the fake too. */
const startStream = (page: Page, size = 2, every = 100) =>
  page.evaluate(
    ({ size, every, stored }) => {
      const w = window as unknown as { __sent: number; __stream: ReturnType<typeof setInterval> };
      let next = (window.__fake.logs.p ?? 0) + 1;
      w.__sent = 0;
      w.__stream = setInterval(() => {
        const logs = [];
        for (let i = 0; i < size; i++, next++)
          logs.push({
            ...stored,
            id: next,
            level: next % 2 ? 'info' : 'error',
            message: `message ${next}`,
            timestamp: stored.timestamp + next,
          });
        window.__fake.logs.p = next - 1;
        window.__fake.fire('brevane-log-batch', { projectId: 'p', logs });
        w.__sent++;
      }, every);
    },
    // The rows are made in the page, from a stored one built here.
    { size, every, stored: log(0) },
  );
const stopStream = (page: Page) =>
  page.evaluate(() => clearInterval((window as unknown as { __stream: ReturnType<typeof setInterval> }).__stream));
const sent = (page: Page) => page.evaluate(() => (window as unknown as { __sent: number }).__sent);
/** Waits until `n` more batches went out. */
const batches = async (page: Page, n: number) => {
  const until = (await sent(page)) + n;
  await expect.poll(() => sent(page), { timeout: 10000 }).toBeGreaterThanOrEqual(until);
  // Let the list settle after the last of them.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
};
const newest = (page: Page) => page.evaluate(() => window.__fake.logs.p ?? 0);
const overScroller = async (page: Page) => {
  const box = await scroller(page).boundingBox();
  await page.mouse.move(box!.x + box!.width / 2, box!.y + box!.height / 2);
};

const menuLabels = async (page: Page) => {
  const shown = await callsOf(page, 'show_context_menu');
  return (shown.at(-1)?.items as { label?: string }[]).map((i) => i.label ?? '---');
};

describe('selection across filters and projects', () => {
  it('every switch of filter or project clears it; the header and the menu count only visible rows', async () => {
    const page = await open('/project/p/all', {
      logs: { p: 5, q: 3 },
      answers: { show_context_menu: null, delete_logs: null },
    });
    await page.locator('tr[data-log-id="5"]').waitFor();
    await checkbox(page, 4).click();
    await checkbox(page, 5).click({ modifiers: ['Shift'] });
    expect(await selected(page)).toEqual([4, 5]);
    // Project B's All Logs has the same (empty) configuration.
    await go(page, '/project/q/qall');
    await page.getByText('message 3').waitFor();
    await expect.poll(() => page.evaluate(() => document.querySelectorAll('tr[data-selected]').length)).toBe(0);
    const header = page.getByRole('checkbox', { name: 'Select all logs' });
    expect(await header.evaluate((e: HTMLInputElement) => e.indeterminate)).toBe(false);
    await checkbox(page, 1).click();
    await checkbox(page, 2).click({ modifiers: ['Shift'] });
    await page.locator('tr[data-log-id="1"] td').nth(4).click({ button: 'right' });
    expect((await menuLabels(page)).at(-1)).toBe('Delete 2 selected logs');
    await fire(page, 'context-menu-action', 'ctx-3');
    await expect.poll(() => callsOf(page, 'delete_logs')).toEqual([{ ids: [1, 2] }]);

    // A switch of filter within the project clears it too, and so does going back.
    await go(page, '/project/p/all');
    await page.locator('tr[data-log-id="5"]').waitFor();
    await checkbox(page, 5).click();
    await go(page, '/project/p/errors');
    await page.locator('tr[data-log-id="4"]').waitFor();
    await go(page, '/project/p/all');
    await page.locator('tr[data-log-id="5"]').waitFor();
    await expect.poll(() => selected(page)).toEqual([]);
    await page.close();
  });
});

describe('following the end', () => {
  it('a wheel or PageUp away from the end stays there while rows stream in; back at the end it follows', async () => {
    const page = await open('/project/p/all', { logs: { p: 300 } });
    await page.locator('tr[data-log-id="300"]').waitFor();
    await startStream(page);
    await batches(page, 5);
    await overScroller(page);
    for (let i = 0; i < 5; i++) await page.mouse.wheel(0, -100);
    await batches(page, 3);
    const left = await scrollState(page);
    expect(left.fromEnd).toBeGreaterThan(300);
    await batches(page, 10);
    expect(Math.abs((await scrollState(page)).top - left.top)).toBeLessThan(2);
    expect(await page.getByText('new log').count()).toBe(0);

    // Back at the end it follows again: once the stream pauses, the list has caught up with its end.
    await page.mouse.wheel(0, 100000);
    await batches(page, 10);
    await stopStream(page);
    await expect.poll(() => atEnd(page)).toBe(true);
    await page.locator(`tr[data-log-id="${await newest(page)}"]`).waitFor();

    // The keyboard leaves the end as well, and End comes back to it.
    await startStream(page);
    await page.locator('tr[data-log-id] td').nth(3).click();
    for (let i = 0; i < 3; i++) await page.keyboard.press('PageUp');
    await batches(page, 3);
    const keyed = await scrollState(page);
    expect(keyed.fromEnd).toBeGreaterThan(300);
    await batches(page, 10);
    expect(Math.abs((await scrollState(page)).top - keyed.top)).toBeLessThan(2);
    await page.keyboard.press('End');
    await batches(page, 10);
    await stopStream(page);
    await expect.poll(() => atEnd(page)).toBe(true);
    await page.close();
  });

  it("a text selection in a row stays on that row's text while the list follows the rows that stream in", async () => {
    const page = await open('/project/p/all', { logs: { p: 300 } });
    await page.locator('tr[data-log-id="300"]').waitFor();
    await page.getByText('message 298', { exact: true }).evaluate((cell) => getSelection()?.selectAllChildren(cell));
    const selection = () =>
      page.evaluate(() => {
        const s = getSelection();
        const row = s?.anchorNode?.parentElement?.closest('tr[data-log-id]') ?? null;
        return { text: s?.toString(), row: row?.getAttribute('data-log-id') };
      });
    expect(await selection()).toEqual({ text: 'message 298', row: '298' });
    // Each batch moves the row one place up; it stays in view throughout.
    await startStream(page, 1, 150);
    await batches(page, 5);
    await stopStream(page);
    await expect.poll(() => atEnd(page)).toBe(true);
    expect(await selection()).toEqual({ text: 'message 298', row: '298' });
    await page.close();
  });

  it('following a stream renders no rows above the view; away from the end, rows above it are ready', async () => {
    const page = await open('/project/p/all', { logs: { p: 300 } });
    await page.locator('tr[data-log-id="300"]').waitFor();
    // Rows wholly above the top of the view.
    const above = () =>
      scroller(page).evaluate((el) => {
        const top = el.getBoundingClientRect().top;
        return [...el.querySelectorAll('tr[data-log-id]')].filter((r) => r.getBoundingClientRect().bottom <= top)
          .length;
      });
    await startStream(page, 20, 100);
    await batches(page, 10);
    await stopStream(page);
    await expect.poll(() => atEnd(page)).toBe(true);
    expect(await above()).toBe(0);
    // Away from the end, the rows just above the view are in the page too, ready for the next wheel turn.
    await overScroller(page);
    for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
    await expect.poll(above).toBeGreaterThan(4);
    await page.close();
  });

  it('hiding and showing a level, or a level click, leaves the list following', async () => {
    const page = await open('/project/p/all', { logs: { p: 600 } });
    await page.locator('tr[data-log-id="600"]').waitFor();
    await startStream(page, 3);
    await batches(page, 10);
    // Scrolled away first: the list shown anew after "Loading logs..." opens at its end and follows.
    await overScroller(page);
    for (let i = 0; i < 5; i++) await page.mouse.wheel(0, -100);
    // The stream alternates info (odd ids) and error (even ids); each step names the parity left visible.
    const steps = [
      ['level-info', 0],
      ['level-info', null],
      ['level-error', 1],
    ] as const;
    for (const [action, parity] of steps) {
      await fire(page, 'menu-action', action);
      await batches(page, 15);
      await stopStream(page);
      await expect.poll(() => atEnd(page)).toBe(true);
      const last = await newest(page);
      const shown = parity === null || last % 2 === parity ? last : last - 1;
      await page.locator(`tr[data-log-id="${shown}"]`).waitFor();
      await startStream(page, 3);
    }
    await stopStream(page);
    await page.close();
  });
});

describe('older rows at the top', () => {
  it('a failed older load is tried again when the top is reached again', async () => {
    const page = await open('/project/p/all', { logs: { p: 1200 } });
    await page.locator('tr[data-log-id="1200"]').waitFor();
    await page.evaluate(() => (window.__fake.answers.get_logs = { error: 'database is locked' }));
    await fire(page, 'menu-action', 'scroll-top');
    const older = () =>
      callsOf(page, 'get_logs').then((c) => c.filter((a) => JSON.stringify(a).includes('"beforeId":701')).length);
    // The query layer tries a failed load once more by itself; the load has failed for good after both.
    await expect.poll(older, { timeout: 10000 }).toBe(2);
    await expect.poll(() => scrollState(page).then((s) => s.top)).toBe(0);
    await page.evaluate(() => delete window.__fake.answers.get_logs);
    await overScroller(page);
    await page.mouse.wheel(0, -100);
    await page.locator('tr[data-log-id="700"]').waitFor({ state: 'attached' });
    expect(await older()).toBe(3);
    await page.close();
  });

  // The reload's answer may come before or after the jump to the top; either way the top fetches older rows.
  // Where the glide stops when they come in varies by a row, so the rows above are reached by a wheel turn.
  it.each([
    ['the reload is answered first', false],
    ['the jump comes before the answer', true],
  ])('after a reload of rows that first fitted on screen, the top fetches older rows (%s)', async (_, jumpFirst) => {
    const page = await open('/project/p/all', { logs: { p: 5 } });
    await page.locator('tr[data-log-id="5"]').waitFor();
    await page.evaluate(() => (window.__fake.logs.p = 1205));
    await batch(page, entries(6, 1205));
    await page.locator('tr[data-log-id="1205"]').waitFor();
    if (jumpFirst) await page.evaluate(() => window.__fake.hold('get_logs'));
    await fire(page, 'menu-action', 'refresh-logs');
    await expect.poll(() => callsOf(page, 'get_logs').then((c) => c.length)).toBe(2);
    if (jumpFirst) {
      await fire(page, 'menu-action', 'scroll-top');
      await page.locator('tr[data-log-id="1"]').waitFor();
      await expect.poll(() => scrollState(page).then((s) => s.top)).toBe(0);
      await page.evaluate(() => window.__fake.release('get_logs'));
    } else {
      await page.locator('tr[data-log-id="1"]').waitFor({ state: 'detached' });
      await fire(page, 'menu-action', 'scroll-top');
    }
    await expect
      .poll(() => callsOf(page, 'get_logs'), { timeout: 10000 })
      .toContainEqual({ params: { projectId: 'p', filterConfig: {}, limit: 500, beforeId: 706 } });
    await overScroller(page);
    await page.mouse.wheel(0, -300);
    await page.locator('tr[data-log-id="705"]').waitFor({ state: 'attached' });
    await page.close();
  });
});

/** Fires `batches` live batches of 50 rows with the ids after 500 from inside the page; the last id. */
const streamAfter500 = (page: Page, batches: number) =>
  page.evaluate(async (batches) => {
    let next = 501;
    for (let b = 0; b < batches; b++) {
      const logs = [];
      for (let i = 0; i < 50; i++, next++)
        logs.push({
          ...{ id: next, projectId: 'p', bucket: 'api', level: 'info', message: `message ${next}` },
          ...{ context: null, tags: null, timestamp: 1700000000000 + next, traceId: null, userId: null },
          ...{ sessionId: null, env: null, appName: null, appVersion: null },
        });
      window.__fake.fire('brevane-log-batch', { projectId: 'p', logs });
      if (b % 10 === 0) await new Promise((r) => setTimeout(r, 0));
    }
    return next - 1;
  }, batches);

describe('the loaded-row bound', () => {
  it('a paused reader at the first row keeps it in place while the stream passes the bound', async () => {
    const page = await open('/project/p/all', { logs: { p: 500 } });
    await page.locator('tr[data-log-id="500"]').waitFor();
    await fire(page, 'menu-action', 'pause-resume');
    await fire(page, 'menu-action', 'scroll-top');
    await page.locator('tr[data-log-id="1"]').waitFor();
    await expect.poll(() => scrollState(page).then((s) => s.top)).toBe(0);
    const before = await page.locator('tr[data-log-id="1"]').boundingBox();
    await streamAfter500(page, 211);
    await page.getByText('10550 new logs').waitFor();
    const after = await page.locator('tr[data-log-id="1"]').boundingBox();
    expect(after?.y).toBe(before?.y);
    expect((await scrollState(page)).top).toBe(0);
    await page.close();
  });
  /** Pauses the open table and streams `batches` live batches after row 500, the fake storing them; the last id. */
  const streamPaused = async (page: Page, batches: number) => {
    await page.locator('tr[data-log-id="500"]').waitFor();
    await fire(page, 'menu-action', 'pause-resume');
    const last = await streamAfter500(page, batches);
    await page.evaluate((last) => (window.__fake.logs.p = last), last);
    return last;
  };
  const reloads = (page: Page) =>
    callsOf(page, 'get_logs').then((c) => c.filter((x) => !('beforeId' in (x.params as object))).length);

  it('a paused window stops growing at the held bound, counts the rest in the pill, and reloads on resume', async () => {
    const page = await open('/project/p/all', { logs: { p: 500 } });
    const last = await streamPaused(page, 410);
    await page.getByText(`${last - 500} new logs`).waitFor();
    // The held rows end at the bound.
    await scroller(page).evaluate((e) => e.scrollTo({ top: e.scrollHeight }));
    await page.locator('tr[data-log-id="20000"]').waitFor();
    expect(await page.locator('tr[data-log-id="20001"]').count()).toBe(0);
    const before = await reloads(page);
    await page.getByText(`${last - 500} new logs`).click();
    await page.locator(`tr[data-log-id="${last}"]`).waitFor();
    expect(await reloads(page)).toBe(before + 1);
    await page.close();
  });

  it('rows held back and then brought in by a reload while paused count once in the pill', async () => {
    const page = await open('/project/p/all', { logs: { p: 500 } });
    const last = await streamPaused(page, 396);
    await page.getByText(`${last - 500} new logs`).waitFor();
    await fire(page, 'menu-action', 'refresh-logs');
    await scroller(page).evaluate((e) => e.scrollTo({ top: e.scrollHeight }));
    await page.locator(`tr[data-log-id="${last}"]`).waitFor();
    expect(await page.getByText(/new logs$/).textContent()).toBe(`${last - 500} new logs`);
    await page.close();
  });
});

describe('the column header', () => {
  it('is drawn only over rows while a new list places itself, on opening a filter and on coming back', async () => {
    const page = await open('/project/p/all', { logs: { p: 600, q: 300 } });
    await page.locator('tr[data-log-id="600"]').waitFor();
    // Each frame from the switch on until the new list's last row has shown for a while: is the header
    // visible, and how many rows are there?
    const framesAfter = (path: string, last: number) =>
      page.evaluate(
        async ({ path, last }) => {
          window.history.pushState({}, '', path);
          window.dispatchEvent(new PopStateEvent('popstate'));
          const out: { header: boolean; rows: number }[] = [];
          let shown = 0;
          while (shown < 10 && out.length < 300) {
            await new Promise((r) => requestAnimationFrame(r));
            const th = document.querySelector('thead th');
            out.push({
              header: !!th && getComputedStyle(th).visibility === 'visible',
              rows: document.querySelectorAll('tr[data-log-id]').length,
            });
            if (document.querySelector(`tr[data-log-id="${last}"]`)) shown++;
          }
          return out;
        },
        { path, last },
      );
    for (const [path, last] of [
      ['/project/q/qall', 300],
      ['/project/p/all', 600],
    ] as const) {
      const frames = await framesAfter(path, last);
      expect(frames.length, path).toBeLessThan(300);
      expect(frames.at(-1), path).toEqual({ header: true, rows: expect.any(Number) });
      expect(frames.at(-1)!.rows, path).toBeGreaterThan(0);
      expect(
        frames.filter((f) => f.header && f.rows === 0),
        path,
      ).toEqual([]);
    }
    await page.close();
  });

  it('stands above the scrolling rows, its columns in line with theirs, while rows stream in', async () => {
    const page = await open('/project/p/all', { logs: { p: 600 } });
    await page.locator('tr[data-log-id="600"]').waitFor();
    await startStream(page, 5, 50);
    // Sampled on every frame for a while: no part of the scroller lies above the header's bottom, and the
    // topmost pixel row under the header belongs to the scroller.
    const samples = await page.evaluate(async () => {
      const scroller = document.querySelector('[data-testid="log-scroller"]')!;
      const head = [...document.querySelectorAll('thead')].find((t) => t.textContent?.includes('Message'))!;
      const out: { inside: boolean; gap: number; covered: boolean }[] = [];
      for (let i = 0; i < 60; i++) {
        await new Promise((r) => requestAnimationFrame(r));
        const box = scroller.getBoundingClientRect();
        const bottom = head.getBoundingClientRect().bottom;
        const above = document.elementFromPoint(box.left + box.width / 2, bottom - 1);
        out.push({
          inside: scroller.contains(head),
          gap: Math.round(box.top - bottom),
          covered: !!above && !scroller.contains(above),
        });
      }
      return out;
    });
    await stopStream(page);
    expect(samples.filter((s) => s.inside || s.gap !== 0 || !s.covered)).toEqual([]);
    // Each header cell starts where the cells of its column start.
    const lefts = await page.evaluate(() => {
      const head = [...document.querySelectorAll('thead')].find((t) => t.textContent?.includes('Message'))!;
      const row = document.querySelector('tr[data-log-id]')!;
      const x = (cells: Element[]) => cells.map((c) => Math.round(c.getBoundingClientRect().left));
      return { head: x([...head.querySelectorAll('th')]), row: x([...row.querySelectorAll('td')]) };
    });
    expect(lefts.head).toEqual(lefts.row);
    await page.close();
  });
});
