import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { bucket, defaultWorkspace, filter, log, project } from '@/testing/records';
import { callsOf, fire, type Scenario } from './support/fakeBridge';
import { collectErrors, pageHarness, screenshots, type ColorScheme } from './support/harness';

// The inspector window, the project overview and the welcome page on the built page with a fake bridge.

const shot = screenshots(process.env.DETAIL_SCREENSHOTS, { fullPage: true });

const workspaces = [defaultWorkspace()];
const projects = [project()];
const catalog = { get_workspaces: workspaces, get_projects: projects };

const record = log(42, {
  bucket: 'checkout',
  level: 'WARN',
  message: 'first line\n  second line, indented',
  context: { order: { id: 7, items: [{ sku: 'a-1', qty: 2 }], note: 'gift' }, retry: true, empty: {} },
  tags: { region: 'eu', plan: 'pro' },
  timestamp: Date.UTC(2025, 11, 14, 14, 17, 5, 5),
  traceId: 'trace-9',
  userId: 'user-1',
  env: '',
  appName: 'shop',
  appVersion: '1.4.0',
});

const pages = pageHarness({ base: { answers: catalog } });

interface Opened {
  page: Page;
  errors: string[];
}

// Keeps what the page copies, in window.copied.
function fakeClipboard(): void {
  const copied: string[] = [];
  (window as unknown as { copied: string[] }).copied = copied;
  Object.defineProperty(navigator, 'clipboard', {
    value: { writeText: (text: string) => (copied.push(text), Promise.resolve()) },
  });
}

async function open(path: string, scenario: Scenario = {}, colorScheme: ColorScheme = 'light'): Promise<Opened> {
  const errors: string[] = [];
  const page = await pages.open(path, scenario, {
    colorScheme,
    prepare: async (p) => {
      collectErrors(p, errors);
      await p.addInitScript(fakeClipboard);
    },
  });
  return { page, errors };
}

async function openInspector(answer: unknown, colorScheme: ColorScheme = 'light', path = '/inspector/42') {
  const opened = await open(path, { label: 'inspector-42', answers: { get_log_by_id: answer } }, colorScheme);
  await opened.page.setViewportSize({ width: 700, height: 800 });
  return opened;
}

const copied = (page: Page) => page.evaluate(() => (window as unknown as { copied: string[] }).copied);
const color = (page: Page, selector: string, property = 'color') =>
  page
    .locator(selector)
    .first()
    .evaluate((el, p) => getComputedStyle(el).getPropertyValue(p), property);

describe('inspector states', () => {
  it('shows only a spinner while loading, sends exactly one request, then the record', async () => {
    const { page, errors } = await open('/inspector/42', {
      label: 'inspector-42',
      answers: { get_log_by_id: record },
      hold: ['get_log_by_id'],
    });
    const spinner = page.getByRole('progressbar');
    await spinner.waitFor();
    // The ring turns, so its box is measured by its style and its centre by its layout box.
    expect(await spinner.evaluate((el) => [getComputedStyle(el).width, getComputedStyle(el).height])).toEqual([
      '24px',
      '24px',
    ]);
    const centre = await spinner.evaluate((el) => {
      const r = el.getBoundingClientRect();
      return [r.x + r.width / 2 - innerWidth / 2, r.y + r.height / 2 - innerHeight / 2].map((d) => Math.abs(d));
    });
    expect(Math.max(...centre)).toBeLessThanOrEqual(1);
    expect(await page.locator('#root').innerText()).toBe('');
    await page.evaluate(() => window.__fake.release('get_log_by_id'));
    await page.getByText('first line').waitFor();
    await page.waitForTimeout(100);
    expect(await callsOf(page, 'get_log_by_id')).toEqual([{ logId: 42 }]);
    expect(await page.locator('header, footer, aside, nav').count()).toBe(0);
    expect(errors).toEqual([]);
    await page.close();
  });

  it.each([
    ['a failure', { error: 'database is locked' }, 'Failed to load log: database is locked', 'rgb(211, 47, 47)'],
    ['a null answer', null, 'Log not found', 'rgb(82, 82, 82)'],
  ])('shows only its text after %s, without retrying', async (_, answer, text, expectedColor) => {
    const { page } = await openInspector(answer);
    const shown = page.getByText(text, { exact: true });
    await shown.waitFor();
    expect(await page.locator('#root').innerText()).toBe(text);
    expect(await shown.evaluate((el) => getComputedStyle(el).color)).toBe(expectedColor);
    await page.waitForTimeout(1500);
    expect(await callsOf(page, 'get_log_by_id')).toHaveLength(1);
    await page.close();
  });

  it('sends a segment that is no number as null and shows the refusal', async () => {
    const { page, errors } = await openInspector({ error: 'logId: expected an integer' }, 'light', '/inspector/abc');
    await page.getByText('Failed to load log: logId: expected an integer').waitFor();
    expect(await callsOf(page, 'get_log_by_id')).toEqual([{ logId: null }]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('shows a malformed answer as a failure', async () => {
    const { page } = await openInspector({ ...record, message: 5 });
    await page.getByText(/^Failed to load log: Unexpected answer from get_log_by_id/).waitFor();
    await page.close();
  });
});

describe('inspector record', () => {
  it('shows the header, message, context, tags and metadata', async () => {
    const { page, errors } = await openInspector(record);
    await page.getByText('first line').waitFor();

    const chip = page.getByTestId('level-chip');
    expect(await chip.innerText()).toBe('WARN');
    expect(await chip.evaluate((el) => [getComputedStyle(el).color, getComputedStyle(el).borderColor])).toEqual([
      'rgb(237, 108, 2)',
      'rgb(237, 108, 2)',
    ]);
    expect(
      await chip.locator('span').evaluate((el) => [getComputedStyle(el).fontWeight, getComputedStyle(el).fontSize]),
    ).toEqual(['700', '11px']);
    // The milliseconds stand beside the seconds, before the day period (they used to follow it).
    await page.getByText(/^[A-Z][a-z]{2} \d{1,2}, 2025, \d\d:\d\d:05\.005 (AM|PM)$/).waitFor();
    await page.getByText('checkout', { exact: true }).waitFor();
    await page.getByText('p', { exact: true }).waitFor();

    const message = page.getByRole('region', { name: 'Message' }).locator('pre');
    expect(await message.innerText()).toBe('first line\n  second line, indented');

    const sections = await page.locator('article section h2').allInnerTexts();
    expect(sections).toEqual(['Message', 'Context', 'Tags', 'Metadata']);
    const tags = await page.getByRole('region', { name: 'Tags' }).locator('.MuiChip-label').allInnerTexts();
    expect(tags).toEqual(['region: eu', 'plan: pro']);
    const metadata = await page
      .locator('[data-metadata]')
      .evaluateAll((els) => els.map((el) => [el.getAttribute('data-metadata'), el.lastElementChild!.textContent]));
    expect(metadata).toEqual([
      ['App', 'shop v1.4.0'],
      ['Env', ''],
      ['User ID', 'user-1'],
      ['Trace ID', 'trace-9'],
    ]);
    // Nothing is selectable in the inspector.
    expect(await page.locator('.selectable').count()).toBe(0);
    expect(await color(page, 'article pre', 'user-select')).toBe('none');
    expect(errors).toEqual([]);
    await shot(page, 'inspector-light.png');
    await page.close();
  });

  it('opens the context three levels deep with sizes, and copies any node', async () => {
    const { page } = await openInspector(record);
    const tree = page.getByRole('list', { name: 'Context' });
    await tree.waitFor();
    const expanders = await tree
      .locator('[aria-expanded]')
      .evaluateAll((els) => els.map((el) => [el.getAttribute('aria-label'), el.getAttribute('aria-expanded')]));
    expect(expanders).toEqual([
      ['Collapse root', 'true'],
      ['Collapse order', 'true'],
      ['Collapse items', 'true'],
      ['Expand [0]', 'false'],
    ]);
    expect(await tree.locator('[data-size]').allInnerTexts()).toEqual([
      '3 keys',
      '3 keys',
      '1 item',
      '2 keys',
      '0 keys',
    ]);
    await expect.poll(() => tree.innerText()).not.toContain('sku');

    await tree.getByRole('button', { name: 'Expand [0]' }).click();
    await tree.getByText('"sku":').waitFor();
    await tree.getByRole('button', { name: 'Copy note' }).click();
    await tree.getByRole('button', { name: 'Copy [0]' }).click();
    await tree.getByRole('button', { name: 'Copy root' }).click();
    await tree.getByRole('button', { name: 'Copy id' }).click();
    expect(await copied(page)).toEqual(['gift', '{"sku":"a-1","qty":2}', JSON.stringify(record.context), '7']);
    await page.close();
  });

  it('lets the keyboard reach and work the expanders and copy actions', async () => {
    const { page } = await openInspector(record);
    const tree = page.getByRole('list', { name: 'Context' });
    await tree.waitFor();
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Collapse root');
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Copy root');
    expect(await page.evaluate(() => getComputedStyle(document.activeElement!).opacity)).toBe('1');
    await page.keyboard.press('Enter');
    expect(await copied(page)).toEqual([JSON.stringify(record.context)]);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    expect(await tree.getByRole('button', { name: 'Expand root' }).getAttribute('aria-expanded')).toBe('false');
    expect(await tree.innerText()).not.toContain('order');
    await page.keyboard.press('Space');
    await tree.getByText('"order":').waitFor();
    await page.close();
  });

  it.each([
    ['null', null],
    ['false', false],
    ['0', 0],
    ['the empty text', ''],
  ])('shows no Context section for a context of %s, and no Tags or Metadata without them', async (_, context) => {
    const bare = {
      ...record,
      context,
      tags: {},
      traceId: null,
      userId: null,
      env: null,
      appName: null,
      appVersion: '2.0',
    };
    const { page } = await openInspector(bare);
    await page.getByText('first line').waitFor();
    expect(await page.locator('article section h2').allInnerTexts()).toEqual(['Message']);
    await page.close();
  });

  it.each([
    ['an empty array', []],
    ['a text', 'plain'],
  ])('shows the Context section for %s', async (_, context) => {
    const { page } = await openInspector({ ...record, context, tags: null });
    await page.getByRole('list', { name: 'Context' }).waitFor();
    expect(await page.locator('article section h2').allInnerTexts()).toEqual(['Message', 'Context', 'Metadata']);
    await page.close();
  });

  it.each([
    ['TRACE', 'trace', 'rgb(82, 82, 82)'],
    ['fatal', 'FATAL', 'rgb(198, 40, 40)'],
  ])('colours the level %s, shown as %s', async (level, shown, expected) => {
    const { page } = await openInspector({ ...record, level });
    const chip = page.getByTestId('level-chip');
    await chip.waitFor();
    expect(await chip.innerText()).toBe(shown.toUpperCase());
    expect(await chip.evaluate((el) => getComputedStyle(el).color)).toBe(expected);
    await page.close();
  });

  it('shows an out-of-range timestamp as its number', async () => {
    const { page, errors } = await openInspector({ ...record, timestamp: 9e18 });
    await page.getByText('9000000000000000000', { exact: true }).waitFor();
    expect(errors).toEqual([]);
    await page.close();
  });

  it('keeps log text as text and wraps what is longer than a line', async () => {
    const hostile = '<img src=x onerror="window.hit=1"><script>window.hit=2</script>';
    const long = 'x'.repeat(3000);
    const { page, errors } = await openInspector({
      ...record,
      message: `${hostile} ${long}`,
      context: { [hostile]: hostile, long },
      tags: { [hostile]: hostile },
    });
    await page.getByRole('list', { name: 'Context' }).waitFor();
    expect(await page.locator('article img, article script').count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { hit?: number }).hit)).toBeUndefined();
    expect(await page.getByRole('region', { name: 'Message' }).locator('pre').innerText()).toContain(hostile);
    const widths = await page
      .locator('article')
      .evaluate((el) => [el.scrollWidth, el.clientWidth, document.documentElement.scrollWidth]);
    expect(widths[0]).toBe(widths[1]);
    expect(widths[2]).toBe(700);
    expect(errors).toEqual([]);
    await page.close();
  });

  it.each([
    ['light', 'rgb(250, 250, 250)', 'rgb(23, 23, 23)'],
    ['dark', 'rgb(38, 38, 38)', 'rgb(250, 250, 250)'],
  ] as const)('keeps the message and context readable in the %s scheme', async (scheme, surface, text) => {
    const { page } = await openInspector(record, scheme);
    await page.getByText('first line').waitFor();
    for (const name of ['Message', 'Context']) {
      const paper = page.getByRole('region', { name }).locator('.MuiPaper-root');
      expect(await paper.evaluate((el) => getComputedStyle(el).backgroundColor)).toBe(surface);
    }
    expect(await color(page, 'article pre')).toBe(text);
    await shot(page, `inspector-${scheme}-tree.png`);
    await page.close();
  });
});

const filters = [
  filter('all', 'All Logs'),
  filter('in-ops', 'Slow pages', 1, { parentId: 'ops' }),
  filter('ops', 'Ops', 2, { type: 'folder' }),
  filter('deep', 'Deep', 3, { type: 'folder', parentId: 'ops' }),
  filter('in-deep', 'Timeouts', 4, { parentId: 'deep' }),
  filter('lost', 'Orphan', 5, { parentId: 'gone' }),
];
const buckets = [bucket('api'), bucket('web', { createdAt: '2025-02-01 09:00:00' })];
const manyValues = Array.from({ length: 11 }, (_, i) => ({ value: `v${String(i).padStart(2, '0')}`, count: 1 }));
const tagValues = {
  log_level: [{ value: 'info', count: 12345 }],
  region: [
    { value: 'b', count: 2 },
    { value: 'a', count: 2 },
    { value: 'C', count: 2 },
    { value: '10', count: 2 },
    { value: '9', count: 2 },
  ],
  build: manyValues,
  user: [{ value: 'u1', count: 1 }],
};
const fullProject = {
  get_filters: filters,
  get_buckets: buckets,
  get_tag_values: tagValues,
  get_bucket_log_counts: { 'p:api': 12000, 'p:web': 345 },
};

const stat = (page: Page, label: string) => page.locator(`[data-stat="${label}"]`).innerText();

describe('project overview', () => {
  it('shows the name, date, cards and the three panels', async () => {
    const { page, errors } = await open('/project/p', { answers: fullProject });
    await page.getByRole('heading', { name: 'Shop' }).waitFor();
    await page.locator('main').getByText('Created 1/31/2025', { exact: true }).first().waitFor();
    expect(
      await Promise.all(['Total Logs', 'Buckets', 'Filters', 'Custom Tags'].map((label) => stat(page, label))),
    ).toEqual(['12,345', '2', '4', '3']);

    const filterRows = await page
      .getByRole('list', { name: 'Filters' })
      .locator('li, a')
      .evaluateAll((els) => els.map((el) => `${el.tagName === 'A' ? 'link' : 'folder'}:${el.textContent}`));
    expect(filterRows).toEqual(['link:All Logs', 'folder:Ops', 'link:Slow pages', 'folder:Deep', 'link:Timeouts']);
    const rootPad = await page
      .getByRole('link', { name: 'All Logs' })
      .evaluate((el) => getComputedStyle(el).paddingLeft);
    const innerPad = await page
      .getByRole('link', { name: 'Timeouts' })
      .evaluate((el) => getComputedStyle(el).paddingLeft);
    expect([rootPad, innerPad]).toEqual(['16px', '40px']);

    const blocks = await page
      .locator('[data-tag-key]')
      .evaluateAll((els) =>
        els.map((el) => [
          el.getAttribute('data-tag-key'),
          [...el.querySelectorAll('.MuiChip-label')].map((c) => c.textContent),
        ]),
      );
    expect(blocks).toEqual([
      ['build', ['11 logs', ...manyValues.slice(0, 10).map((v) => v.value), '+1 more']],
      ['region', ['10 logs', '10', '9', 'C', 'a', 'b']],
      ['user', ['1 logs', 'u1']],
    ]);
    await page.getByText('Tags discovered from logs (excludes system tags)').waitFor();

    const bucketRows = await page
      .locator('[data-bucket]')
      .evaluateAll((els) => els.map((el) => [...el.querySelectorAll('span, p')].map((e) => e.textContent).join('|')));
    expect(bucketRows).toEqual(['api|Created 1/31/2025', 'web|Created 2/1/2025']);
    expect(errors).toEqual([]);
    await shot(page, 'overview-light.png');
    await page.close();
  });

  it('opens a filter page from a filter row without the edit flag', async () => {
    const { page } = await open('/project/p', { answers: fullProject });
    await page.getByRole('link', { name: 'Slow pages' }).click();
    await expect.poll(() => new URL(page.url()).pathname).toBe('/project/p/in-ops');
    expect(new URL(page.url()).search).toBe('');
    await page.close();
  });

  it('shows its empty texts and zeros for a project with nothing', async () => {
    const { page } = await open('/project/p', {
      answers: { get_filters: [], get_buckets: [], get_tag_values: { log_level: [{ value: 'info', count: 3 }] } },
    });
    await page.getByRole('heading', { name: 'Shop' }).waitFor();
    for (const text of [
      'No filters yet. Create one from the sidebar.',
      'No custom tags found in logs.',
      'No buckets yet. Logs will create buckets automatically.',
    ])
      await page.getByText(text, { exact: true }).waitFor();
    expect(
      await Promise.all(['Total Logs', 'Buckets', 'Filters', 'Custom Tags'].map((label) => stat(page, label))),
    ).toEqual(['0', '0', '0', '0']);
    await page.close();
  });

  it('lists only the All Logs filter when it is the only one, and nothing for orphans alone', async () => {
    const { page } = await open('/project/p', { answers: { get_filters: [filters[0], filters[5]] } });
    await page.getByRole('link', { name: 'All Logs' }).waitFor();
    expect(await stat(page, 'Filters')).toBe('2');
    await page.close();
    const orphans = await open('/project/p', { answers: { get_filters: [filters[5]] } });
    await orphans.page.getByText('No filters yet. Create one from the sidebar.').waitFor();
    expect(await stat(orphans.page, 'Filters')).toBe('1');
    await orphans.page.close();
  });

  it('shows "Project not found" for a project the list lacks', async () => {
    const { page } = await open('/project/gone');
    const text = page.getByText('Project not found', { exact: true });
    await text.waitFor();
    expect(await page.locator('main').innerText()).toBe('Project not found');
    await page.close();
  });

  it('takes new tag values and counts when the project gets new tags', async () => {
    const { page } = await open('/project/p', { answers: fullProject });
    await page.getByRole('heading', { name: 'Shop' }).waitFor();
    await page.evaluate(() => {
      window.__fake.answers.get_tag_values = { env: [{ value: 'prod', count: 4 }] };
      window.__fake.answers.get_bucket_log_counts = { 'p:api': 4 };
    });
    await fire(page, 'brevane-tags-updated', 'p');
    await page.locator('[data-tag-key="env"]').waitFor();
    await expect.poll(() => stat(page, 'Total Logs')).toBe('4');
    expect(await stat(page, 'Custom Tags')).toBe('1');
    await page.close();
  });

  it('reads in the dark scheme', async () => {
    const { page } = await open('/project/p', { answers: fullProject }, 'dark');
    await page.getByRole('heading', { name: 'Shop' }).waitFor();
    expect(await color(page, 'h1')).toBe('rgb(250, 250, 250)');
    await shot(page, 'overview-dark.png');
    await page.close();
  });
});

describe('welcome page', () => {
  it('shows the logo, greeting and address, and opens the quick start', async () => {
    const { page, errors } = await open('/welcome');
    await page.getByRole('heading', { name: 'Welcome to Brevane' }).waitFor();
    const logo = page.getByRole('img', { name: 'Brevane' }).last();
    await expect.poll(() => logo.evaluate((el: HTMLImageElement) => el.complete && el.naturalWidth > 0)).toBe(true);
    expect((await logo.boundingBox())!.height).toBe(36);
    expect(await logo.getAttribute('src')).toBe('/brevane-mono.svg');
    const line = page.locator('main').getByText('Listening on');
    expect(await line.innerText()).toBe('Listening on localhost:17655');
    const address = page.getByText('localhost:17655', { exact: true });
    expect(await address.evaluate((el) => [getComputedStyle(el).color, getComputedStyle(el).fontFamily])).toEqual([
      'rgb(34, 197, 94)',
      expect.stringContaining('monospace'),
    ]);
    await page.getByRole('button', { name: 'Get Started' }).click();
    await expect
      .poll(() => callsOf(page, 'shell:opener.open_url'))
      .toEqual([{ url: 'https://brevane.dev/docs/quick-start/' }]);
    expect(errors).toEqual([]);
    await shot(page, 'welcome-light.png');
    await page.close();
  });

  it('stays as it is when the opener fails', async () => {
    const { page, errors } = await open(
      '/welcome',
      { answers: { 'shell:opener.open_url': { error: 'refused' } } },
      'dark',
    );
    await page.getByRole('button', { name: 'Get Started' }).click();
    await expect.poll(() => callsOf(page, 'shell:opener.open_url')).toHaveLength(1);
    await page.waitForTimeout(100);
    expect(await page.getByRole('alert').count()).toBe(0);
    await page.getByRole('heading', { name: 'Welcome to Brevane' }).waitFor();
    expect(errors).toEqual([]);
    await shot(page, 'welcome-dark.png');
    await page.close();
  });
});
