import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { LogEntry } from '@/lib/backend/records';
import { defaultWorkspace, filter, log, project } from '@/testing/records';
import { fire, type Scenario } from './support/fakeBridge';
import { pageHarness, screenshots, type ColorScheme } from './support/harness';

// What the rows of the log view show: which rows pass under a time range or without a level choice, and how
// cells, columns, badges and the details row are laid out.

const shot = screenshots(process.env.SHOTS);

const workspaces = [defaultWorkspace()];
const projects = [project()];
const filters = [
  filter('all', 'All Logs'),
  filter('recent', 'Recent', 1, { filterConfig: { timeRange: { preset: '5m' } } }),
];
const pages = pageHarness({
  base: { answers: { get_workspaces: workspaces, get_projects: projects, get_filters: filters } },
});

/** 14:05:00 UTC on a fixed day: the page's clock starts here. */
const T0 = Date.UTC(2025, 0, 31, 14, 5, 0);

const entry = (id: number, o: Partial<LogEntry> = {}) =>
  log(id, { message: `row ${id}`, timestamp: T0 - 1000 + id, ...o });

interface OpenWith {
  scenario?: Scenario;
  colorScheme?: ColorScheme;
  locale?: string;
}

// Makes `locale` the page's default for dates and times, as if the web view ran in it.
function runInLocale(locale: string): void {
  const Original = Intl.DateTimeFormat;
  const InLocale = function (locales?: string | string[], options?: Intl.DateTimeFormatOptions) {
    return new Original(locales ?? locale, options);
  } as unknown as typeof Intl.DateTimeFormat;
  Object.assign(InLocale, { prototype: Original.prototype, supportedLocalesOf: Original.supportedLocalesOf });
  Intl.DateTimeFormat = InLocale;
}

async function open(path: string, { scenario = {}, colorScheme = 'light', locale }: OpenWith = {}): Promise<Page> {
  return pages.open(path, scenario, {
    colorScheme,
    prepare: async (page) => {
      if (locale) await page.addInitScript(runInLocale, locale);
      await page.clock.install({ time: T0 });
    },
  });
}

const rowIds = (page: Page) =>
  page.locator('tr[data-log-id]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-log-id'))));
const batch = (page: Page, logs: unknown[]) => fire(page, 'brevane-log-batch', { projectId: 'p', logs });
// Waits for a row, failing within a few seconds rather than at the test's time limit.
const shows = (page: Page, id: number) => page.locator(`tr[data-log-id="${id}"]`).waitFor({ timeout: 5000 });
const setAnswer = (page: Page, name: string, value: unknown) =>
  page.evaluate(([n, v]) => (window.__fake.answers[n as string] = v), [name, value] as const);

describe('a time-range preset rolls with the clock', () => {
  it('shows live rows in range, keeps the rows a reload returned, and keeps rows that aged out', async () => {
    const page = await open('/project/p/recent', { scenario: { answers: { get_logs: [entry(2), entry(1)] } } });
    await page.locator('tr[data-log-id="2"]').waitFor();
    // A minute later a row stamped then arrives: it is inside [now - 5 min, now].
    await page.clock.setSystemTime(T0 + 60_000);
    await batch(page, [entry(3, { timestamp: T0 + 60_000 })]);
    await shows(page, 3);
    // Ten minutes on, rows 1 to 3 have aged out but stay; a new row in range shows, one out of range does not.
    await page.clock.setSystemTime(T0 + 600_000);
    await batch(page, [entry(4, { timestamp: T0 + 600_000 }), entry(5, { timestamp: T0 })]);
    await shows(page, 4);
    expect(await rowIds(page)).toEqual([1, 2, 3, 4]);
    await shot(page, 'time-range-live-light.png');
    // A reload returns the rows of the backend's window; the table shows every one of them.
    await setAnswer(page, 'get_logs', [entry(7, { timestamp: T0 + 700_000 }), entry(6, { timestamp: T0 + 650_000 })]);
    await page.clock.setSystemTime(T0 + 700_010);
    await fire(page, 'menu-action', 'refresh-logs');
    await shows(page, 7);
    expect(await rowIds(page)).toEqual([6, 7]);
    await page.close();
  });

  it('in the dark scheme', async () => {
    const page = await open('/project/p/recent', {
      scenario: { answers: { get_logs: [entry(2), entry(1)] } },
      colorScheme: 'dark',
    });
    await page.locator('tr[data-log-id="2"]').waitFor();
    await page.clock.setSystemTime(T0 + 60_000);
    await batch(page, [entry(3, { timestamp: T0 + 60_000, level: 'error', message: 'payment failed' })]);
    await shows(page, 3);
    await shot(page, 'time-range-live-dark.png');
    await page.close();
  });
});

describe('levels outside the five', () => {
  it('without a level choice a trace row shows with the info icon; a level choice still applies', async () => {
    const page = await open('/project/p/all', {
      scenario: { answers: { get_logs: [entry(2, { level: 'trace' }), entry(1)] } },
    });
    await page.locator('tr[data-log-id="1"]').waitFor();
    await shows(page, 2);
    expect(await rowIds(page)).toEqual([1, 2]);
    const icon = (id: number) => page.locator(`tr[data-log-id="${id}"] svg:has(title) path`).getAttribute('d');
    expect(await icon(2)).toBe(await icon(1));
    const color = (id: number) =>
      page.locator(`tr[data-log-id="${id}"] svg:has(title)`).evaluate((e) => getComputedStyle(e).color);
    expect(await color(2)).toBe(await color(1));
    await batch(page, [entry(3, { level: 'TRACE' })]);
    await shows(page, 3);
    // Switching debug off makes a level choice of the other four: trace rows leave.
    await fire(page, 'menu-action', 'level-debug');
    await expect.poll(() => rowIds(page)).toEqual([1]);
    await page.close();
  });
});

describe('the time column', () => {
  it.each(['en-US', 'de-DE', 'ko-KR', 'ar-EG'])('holds every time of day of %s uncut', async (locale) => {
    const hours = Array.from({ length: 24 }, (_, h) => entry(24 - h, { timestamp: T0 + (23 - h) * 3_600_000 }));
    const page = await open('/project/p/all', { scenario: { answers: { get_logs: hours } }, locale });
    await page.locator('tr[data-log-id="24"]').waitFor();
    const cut = await page
      .locator('tr[data-log-id] td:nth-child(3)')
      .evaluateAll((cells) => cells.filter((c) => c.scrollWidth > c.clientWidth).map((c) => c.textContent));
    expect(cut).toEqual([]);
    const expected = await page.evaluate(
      (t) => new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', second: '2-digit' }).format(t),
      T0,
    );
    expect(await page.locator('tr[data-log-id="1"] td:nth-child(3)').innerText()).toBe(expected);
    await page.close();
  });
});

describe("the rows' text", () => {
  // WebKit keeps the width of every short word it lays out without word spacing, and a stream brings new
  // numbers without end: the rows' cells carry a word spacing no one can see, so the engine measures them
  // without that cache.
  it('is laid out with a word spacing that changes no width by a visible amount', async () => {
    const message = 'request 48213 took 1520 ms on shard 7 of the orders table';
    const page = await open('/project/p/all', { scenario: { answers: { get_logs: [entry(1, { message })] } } });
    await shows(page, 1);
    const cells = await page
      .locator('tr[data-log-id="1"] td')
      .evaluateAll((tds) => tds.map((td) => parseFloat(getComputedStyle(td).wordSpacing)));
    expect(cells.length).toBeGreaterThan(3);
    for (const spacing of cells) expect(spacing).toBeGreaterThan(0);
    const widths = await page.locator('tr[data-log-id="1"] td.log-message span').evaluate((span) => {
      const plain = span.cloneNode(true) as HTMLElement;
      plain.style.wordSpacing = '0px';
      plain.style.position = 'absolute';
      span.parentElement!.appendChild(plain);
      const both = [span.getBoundingClientRect().width, plain.getBoundingClientRect().width];
      plain.remove();
      return both;
    });
    expect(Math.abs(widths[0]! - widths[1]!)).toBeLessThan(0.1);
    await page.close();
  });
});

describe('the JSON tree', () => {
  const sql = `SELECT ${Array.from({ length: 40 }, (_, i) => `column_${i}`).join(', ')} FROM orders WHERE id = 7`;
  const context = { sql, rows: 3, nested: { statement: sql } };

  // Where the key `"sql":` and its value stand, in a tree of the page.
  const layout = (page: Page, tree: string) =>
    page.locator(`${tree} li span`, { hasText: /^"sql":$/ }).evaluate((key) => {
      const value = key.nextElementSibling!;
      const line = parseFloat(getComputedStyle(key).lineHeight);
      const k = key.getBoundingClientRect();
      const v = value.getBoundingClientRect();
      return {
        keyLines: Math.round(k.height / line),
        valueLines: Math.round(v.height / line),
        after: v.left >= k.right,
      };
    });

  it.each(['light', 'dark'] as const)(
    'keeps keys on one line and wraps long values after them (%s)',
    async (scheme) => {
      const page = await open('/project/p/all', {
        scenario: { answers: { get_logs: [entry(2, { context, tags: { env: 'prod' } }), entry(1)] } },
        colorScheme: scheme,
      });
      await page.setViewportSize({ width: 900, height: 700 });
      await page.locator('tr[data-log-id="2"] [aria-label="Expand details"]').click();
      const details = 'tr[data-details-of="2"]';
      await page.locator(details).getByText('Context').waitFor();
      const where = await layout(page, details);
      expect(where.keyLines).toBe(1);
      expect(where.valueLines).toBeGreaterThan(1);
      expect(where.after).toBe(true);
      await shot(page, `expanded-row-${scheme}.png`);
      await page.close();
    },
  );

  it('in the inspector too', async () => {
    const page = await pages.open('/inspector/2', {
      label: 'inspector-2',
      answers: { get_log_by_id: entry(2, { context }) },
    });
    await page.setViewportSize({ width: 700, height: 800 });
    await page.getByRole('list', { name: 'Context' }).waitFor();
    const where = await layout(page, 'article');
    expect(where).toEqual({ keyLines: 1, valueLines: expect.any(Number), after: true });
    expect(where.valueLines).toBeGreaterThan(1);
    await page.close();
  });
});

describe('the level toggles', () => {
  const counts = { info: 12345, debug: 999, warn: 1500, error: 1234567, fatal: 3 };
  const tagValues = { log_level: Object.entries(counts).map(([value, count]) => ({ value, count })) };

  // For each toggle: whether its badge covers its icon, and the contrast of the badge's text on its ground.
  const looks = (page: Page) =>
    page.locator('[role="group"][aria-label="Levels"] button').evaluateAll((buttons) => {
      const rgba = (c: string) => {
        const [r = 0, g = 0, b = 0, a = 1] = (c.match(/[\d.]+/g) ?? []).map(Number);
        return [r, g, b, a] as const;
      };
      const luminance = ([r, g, b]: readonly number[]) => {
        const lin = (v: number) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
        return 0.2126 * lin(r!) + 0.7152 * lin(g!) + 0.0722 * lin(b!);
      };
      // Colours laid over one another up the tree, down to the first opaque one.
      const ground = (el: Element | null): number[] => {
        if (!el) return [255, 255, 255];
        const [r, g, b, a] = rgba(getComputedStyle(el).backgroundColor);
        if (a >= 1) return [r, g, b];
        const below = ground(el.parentElement);
        return [r, g, b].map((v, i) => v * a + below[i]! * (1 - a));
      };
      const over = (fg: string, bg: number[]) => {
        const [r, g, b, a] = rgba(fg);
        return [r, g, b].map((v, i) => v * a + bg[i]! * (1 - a));
      };
      return buttons.map((button) => {
        const icon = button.querySelector('svg')!.getBoundingClientRect();
        // The component kit's badge is how the counts were drawn before they stood beside the icons.
        const badge = button.querySelector('[data-badge], .MuiBadge-badge:not(.MuiBadge-invisible)');
        if (!badge) return { level: button.dataset.level, covered: false, contrast: null };
        const b = badge.getBoundingClientRect();
        const overlapX = Math.min(icon.right, b.right) - Math.max(icon.left, b.left);
        const overlapY = Math.min(icon.bottom, b.bottom) - Math.max(icon.top, b.top);
        const bg = ground(badge);
        const [l1, l2] = [luminance(over(getComputedStyle(badge).color, bg)), luminance(bg)];
        const contrast = (Math.max(l1, l2) + 0.05) / (Math.min(l1, l2) + 0.05);
        return {
          level: button.dataset.level,
          covered: overlapX > 1 && overlapY > 1,
          contrast: Math.round(contrast * 10) / 10,
          text: badge.textContent,
        };
      });
    });

  it.each(['light', 'dark'] as const)('badges sit beside their icons, readable (%s)', async (scheme) => {
    const page = await open('/project/p/all', {
      scenario: { answers: { get_logs: [entry(1)], get_tag_values: tagValues } },
      colorScheme: scheme,
    });
    await page.getByText('12.3k').waitFor();
    // Two toggles off, to see both looks.
    await fire(page, 'menu-action', 'level-debug');
    await fire(page, 'menu-action', 'level-fatal');
    await expect
      .poll(async () => (await looks(page)).map((l) => l.text))
      .toEqual(['12.3k', '999', '1.5k', '1.2M', '3']);
    for (const look of await looks(page)) {
      expect(look.covered, look.level).toBe(false);
      expect(look.contrast, look.level).toBeGreaterThanOrEqual(3);
    }
    await shot(page, `filter-bar-${scheme}.png`);
    await page.close();
  });
});

describe('optional columns', () => {
  it('show their header texts and whole tag chips, "+n" in view; the chooser names every column', async () => {
    const tags = { env: 'production', region: 'eu-west-1', plan: 'enterprise' };
    const page = await open('/project/p/all', {
      scenario: { answers: { get_logs: [entry(2, { tags, userId: 'user-4711' }), entry(1)] } },
    });
    await page.locator('tr[data-log-id="2"]').waitFor();
    await page.getByRole('button', { name: 'Columns' }).click();
    for (const name of ['Bucket', 'Tags', 'User']) await page.getByRole('checkbox', { name }).click();
    await page.getByText('8 visible').waitFor();
    // The select column's label is empty, as its header is: its checkbox is named.
    const entries = await page.getByRole('list', { name: 'Columns' }).locator('li').allInnerTexts();
    expect(entries.map((e) => e.trim())).toEqual(['', 'Expand', 'Time', 'Level', 'Bucket', 'Message', 'Tags', 'User']);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('list', { name: 'Columns' }).count()).toBe(0);
    const headers = await page
      .locator('thead th')
      .evaluateAll((ths) =>
        ths.map((th) => ({ text: (th as HTMLElement).innerText, cut: th.scrollWidth > th.clientWidth })),
      );
    expect(headers.filter((h) => h.text !== '')).toEqual(
      ['Time', 'Bucket', 'Message', 'Tags', 'User'].map((text) => ({ text, cut: false })),
    );
    const chips = await page.locator('tr[data-log-id="2"] .MuiChip-root').evaluateAll((els) =>
      els.map((chip) => {
        const cell = chip.closest('td')!.getBoundingClientRect();
        const c = chip.getBoundingClientRect();
        return { text: chip.textContent, whole: c.left >= cell.left && c.right <= cell.right && c.width > 0 };
      }),
    );
    expect(chips).toEqual([
      { text: 'env: production', whole: true },
      { text: 'region: eu-west-1', whole: true },
      { text: '+1', whole: true },
    ]);
    expect(await page.locator('tr[data-log-id="2"]').innerText()).toContain('user-4711');
    await shot(page, 'columns-light.png');
    // At the window's smallest size the message keeps room and the table scrolls sideways to its last
    // column; the message column used to shrink to nothing, its header over the next one, and User's
    // header stood past the edge.
    await page.setViewportSize({ width: 800, height: 600 });
    const header = (text: string) =>
      page.locator('thead th', { hasText: text }).evaluate((th) => th.getBoundingClientRect().width);
    await expect.poll(() => header('Message')).toBeGreaterThanOrEqual(160);
    const scroller = page.getByTestId('log-scroller');
    await scroller.evaluate((e) => (e.scrollLeft = e.scrollWidth));
    // The header stands above the scroller and follows it on its scroll event.
    const userRight = async () => {
      const user = await page.locator('thead th', { hasText: 'User' }).boundingBox();
      return (user?.x ?? 0) + (user?.width ?? 0);
    };
    await expect.poll(userRight).toBeLessThanOrEqual(800);
    await shot(page, 'columns-narrow.png');
    await page.close();
  });
});

describe('counts beside the project overview', () => {
  it('the status bar and the overview total follow batches of the project', async () => {
    const page = await open('/project/p/all', {
      scenario: { logs: { p: 5 }, answers: { get_bucket_log_counts: { 'p:api': 5 } } },
    });
    const status = () => page.getByLabel('Log count').textContent();
    await expect.poll(status).toBe('5 logs');
    await page.getByRole('navigation').getByText('Shop', { exact: true }).click();
    await page.getByRole('heading', { name: 'Shop' }).waitFor();
    const total = () => page.locator('[data-stat="Total Logs"]').innerText();
    expect(await total()).toContain('5');
    // The total used to wait for new tag values while batches raised the status bar's count past it.
    await page.evaluate(() => (window.__fake.logs.p = 7));
    await setAnswer(page, 'get_bucket_log_counts', { 'p:api': 7 });
    await batch(page, [entry(6), entry(7)]);
    await expect.poll(status).toBe('7 logs');
    await expect.poll(total).toContain('7');
    await setAnswer(page, 'get_bucket_log_counts', { 'p:api': 9 });
    await fire(page, 'brevane-tags-updated', 'p');
    await expect.poll(total).toContain('9');
    await page.close();
  });

  it('a window that opens on the overview has no selected project: its status bar counts 0', async () => {
    const page = await open('/project/p', { scenario: { logs: { p: 5 } } });
    await page.getByRole('heading', { name: 'Shop' }).waitFor();
    expect(await page.getByLabel('Log count').textContent()).toBe('0 logs');
    await page.close();
  });
});
