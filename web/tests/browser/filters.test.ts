import type { Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { bucket, defaultWorkspace, filter, log, project } from '@/testing/records';
import { callsOf, calls, fire, type Scenario } from './support/fakeBridge';
import { pageHarness } from './support/harness';
import { searchPauseMs } from '@/lib/filters/searchPause';

// Filter editing on the built page against the fake bridge: the bar, the facets and chips, the header's
// commands and the export dialog.

const workspaces = [defaultWorkspace()];
const projects = [project()];
const errorsConfig = { messageSearch: 'boom', tags: { env: ['prod'] } };
const allFilters = [
  filter('filter-all', 'All Logs', 0),
  { ...filter('folder-1', 'Team', 1), type: 'folder' },
  filter('filter-err', 'Errors', 2, { parentId: 'folder-1', filterConfig: errorsConfig }),
];
const buckets = ['api', 'worker'].map((name) => bucket(name, { createdAt: '' }));
const tagValues = {
  log_level: [
    { value: 'debug', count: 1000 },
    { value: 'error', count: 1234567 },
    { value: 'info', count: 999 },
    { value: 'warn', count: 1500 },
  ],
  env: [
    { value: 'prod', count: 3 },
    { value: 'staging', count: 2 },
  ],
  app: [{ value: 'shop', count: 1 }],
};

const pages = pageHarness({
  base: {
    logs: { p: 3 },
    filters: allFilters,
    answers: {
      get_workspaces: workspaces,
      get_projects: projects,
      get_buckets: buckets,
      get_bucket_log_counts: { 'p:api': 1200 },
      get_tag_values: tagValues,
    },
  },
});

async function open(path: string, scenario: Scenario = {}): Promise<Page> {
  // A control that never appears fails its step, not the whole test's time.
  const page = await pages.open(path, scenario, { prepare: (p) => p.setDefaultTimeout(10000) });
  await page.getByRole('toolbar', { name: 'Filter' }).waitFor();
  return page;
}

// Answers may take a while on a busy machine; a missing one still fails within the step's time.
const poll = <T>(fn: () => T | Promise<T>) => expect.poll(fn, { timeout: 10000 });
const pathOf = (page: Page) => new URL(page.url()).pathname;
const bar = (page: Page) => page.getByRole('toolbar', { name: 'Filter' });
const saveButton = (page: Page) => page.getByRole('button', { name: 'Save filter' });
const heading = (page: Page) => page.locator('header h1');
const countConfigs = async (page: Page) =>
  (await callsOf(page, 'get_log_count'))
    .map((a) => (a.params as { filterConfig?: unknown }).filterConfig)
    .filter((c) => c !== undefined);
// The count badge stands beside its icon (it used to be a badge drawn over the icon).
const badge = (page: Page, level: string) => page.locator(`[data-level="${level}"] [data-badge]`);

describe('filter bar', () => {
  it('shows the saved criteria, the project counts as compact badges, the facets and the matching count', async () => {
    const page = await open('/project/p/filter-err');
    await poll(() => bar(page).getByText('3 logs').count()).toBe(1);
    expect(await page.getByRole('textbox', { name: 'Search logs' }).inputValue()).toBe('boom');
    expect(await bar(page).getByRole('button', { name: 'All buckets' }).count()).toBe(1);
    expect(await bar(page).getByRole('button', { name: 'Time range' }).count()).toBe(1);
    expect(
      await bar(page)
        .getByRole('button', { name: /Tag filters/ })
        .textContent(),
    ).toBe('+2');
    expect(
      await Promise.all(['info', 'debug', 'warn', 'error'].map(async (l) => (await badge(page, l).textContent())!)),
    ).toEqual(['999', '1k', '1.5k', '1.2M']);
    expect(await badge(page, 'fatal').count()).toBe(0);
    for (const name of ['Info', 'Debug', 'Warn', 'Error', 'Fatal'])
      expect(await page.getByRole('button', { name, exact: true }).getAttribute('aria-pressed')).toBe('true');
    expect(await page.getByRole('list', { name: 'Active filters' }).innerText()).toContain('env: prod');

    // The bucket dropdown: counts where known, All disabled while all are ticked, None empties the choice.
    await bar(page).getByRole('button', { name: 'All buckets' }).click();
    const popover = page.getByRole('list', { name: 'buckets' });
    expect(await popover.innerText()).toContain('1,200');
    expect(await page.getByRole('button', { name: 'All', exact: true }).isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'None' }).click();
    await page.getByText('0/2').waitFor();
    expect(await page.getByRole('button', { name: 'None' }).isDisabled()).toBe(true);
    // The popover stays open through every tick; the button behind it shows the caption once it closes.
    await page.getByRole('menuitemcheckbox', { name: /worker/ }).click();
    await page.getByText('1/2').waitFor();
    await page.keyboard.press('Escape');
    await bar(page).getByRole('button', { name: '1 buckets' }).waitFor();
    expect((await countConfigs(page)).at(-1)).toEqual({ ...errorsConfig, bucketIds: ['p:worker'] });
    await page.close();
  });

  it('a level toggle writes the level list, and the same preset chosen twice still counts as a change', async () => {
    const page = await open('/project/p/filter-err');
    expect(await saveButton(page).isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'Debug', exact: true }).click();
    expect(await page.getByRole('button', { name: 'Debug', exact: true }).getAttribute('aria-pressed')).toBe('false');
    await bar(page).getByRole('button', { name: 'Time range' }).click();
    await page.getByRole('menuitem', { name: 'Last 1 hour' }).click();
    await bar(page).getByRole('button', { name: 'Last 1 hour' }).waitFor();
    const edited = {
      ...errorsConfig,
      tags: { env: ['prod'], log_level: ['info', 'warn', 'error', 'fatal'] },
      timeRange: { preset: '1h' },
    };
    expect((await countConfigs(page)).at(-1)).toEqual(edited);
    expect(await page.getByRole('list', { name: 'Active filters' }).innerText()).toMatch(/Last 1 hour[\s\S]*env: prod/);

    // Save sends exactly the id and the configuration; the saved criteria stay without another row load.
    const rowLoads = (await callsOf(page, 'get_logs')).length;
    await saveButton(page).click();
    await poll(() => saveButton(page).isDisabled()).toBe(true);
    expect(await callsOf(page, 'update_filter')).toEqual([{ id: 'filter-err', filterConfig: edited }]);
    await poll(async () => (await callsOf(page, 'get_filters')).length).toBeGreaterThan(1);
    await page.waitForTimeout(100);
    expect((await callsOf(page, 'get_logs')).length).toBe(rowLoads);
    await bar(page).getByRole('button', { name: 'Last 1 hour' }).waitFor();

    await bar(page).getByRole('button', { name: 'Last 1 hour' }).click();
    // The ticked preset's label starts where every other label does, "All time" included.
    const labelStarts = await page.getByRole('menuitem').evaluateAll((items) =>
      items.map((item) => {
        const range = document.createRange();
        range.selectNodeContents(item.querySelector('.MuiListItemText-root')!);
        return Math.round(range.getBoundingClientRect().left);
      }),
    );
    expect(labelStarts).toHaveLength(6);
    expect(new Set(labelStarts).size).toBe(1);
    await page.getByRole('menuitem', { name: 'Last 1 hour' }).click();
    await poll(() => saveButton(page).isDisabled()).toBe(false);
    await page.close();
  });
});

describe('keys in the search field', () => {
  // The page's clock stands still while keys are typed: they arrive "at once", and only runFor moves time.
  // The clock belongs to the browser context all pages share: it runs again after each test.
  afterEach(() => pages.context.clock.resume());
  const warnings = filter('filter-warn', 'Warnings', 3);
  async function openPaused(path: string, scenario: Scenario = {}): Promise<Page> {
    const page = await pages.open(
      path,
      { filters: [...allFilters, warnings], ...scenario },
      {
        prepare: async (p) => {
          p.setDefaultTimeout(10000);
          await p.clock.install();
        },
      },
    );
    await bar(page).waitFor();
    await poll(async () => (await countConfigs(page)).length).toBe(1);
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    return page;
  }
  const field = (page: Page) => page.getByRole('textbox', { name: 'Search logs' });
  const rowConfigs = async (page: Page) =>
    (await callsOf(page, 'get_logs')).map((a) => (a.params as { filterConfig: unknown }).filterConfig);

  it('each key is an edit at once; its row and count queries follow once typing pauses', async () => {
    const page = await openPaused('/project/p/filter-err');
    const typed = { ...errorsConfig, messageSearch: 'boom disk full' };
    await field(page).press('End');
    await page.keyboard.type(' disk full');
    expect(await field(page).inputValue()).toBe('boom disk full');
    expect(await saveButton(page).isDisabled()).toBe(false);

    await page.clock.runFor(searchPauseMs - 1);
    expect(await countConfigs(page)).toEqual([errorsConfig]);
    expect(await rowConfigs(page)).toEqual([errorsConfig]);
    await page.clock.runFor(1);
    await poll(() => countConfigs(page)).toEqual([errorsConfig, typed]);
    await poll(() => rowConfigs(page)).toEqual([errorsConfig, typed]);
    await page.clock.runFor(1000);
    expect(await countConfigs(page)).toEqual([errorsConfig, typed]);
    await page.close();
  });

  it('Save right after the last key stores every key, and nothing lights Save again', async () => {
    const page = await openPaused('/project/p/filter-err');
    await field(page).press('End');
    await page.keyboard.type(' quartz');
    await fire(page, 'menu-action', 'save-filter');
    expect(await callsOf(page, 'update_filter')).toEqual([
      { id: 'filter-err', filterConfig: { ...errorsConfig, messageSearch: 'boom quartz' } },
    ]);
    await page.clock.runFor(50);
    await poll(() => saveButton(page).isDisabled()).toBe(true);
    await page.clock.runFor(1000);
    expect(await saveButton(page).isDisabled()).toBe(true);
    expect(await field(page).inputValue()).toBe('boom quartz');
    expect(await callsOf(page, 'update_filter')).toHaveLength(1);
    await page.close();
  });

  it('after the window restores the stored workspace, the menu bar still saves the filter shown', async () => {
    const page = await openPaused('/project/p/filter-err', {
      preferences: { last_workspace_id: 'default', last_route: '/project/p/filter-err' },
    });
    // The restore selects the stored workspace once the preferences are read, after the page was shown.
    await page.clock.runFor(100);
    await poll(async () => (await callsOf(page, 'set_app_preference')).some((a) => a.key === 'last_workspace_id')).toBe(
      true,
    );
    await page.clock.runFor(100);
    await field(page).press('End');
    await page.keyboard.type('!');
    await fire(page, 'menu-action', 'save-filter');
    expect(await callsOf(page, 'update_filter')).toEqual([
      { id: 'filter-err', filterConfig: { ...errorsConfig, messageSearch: 'boom!' } },
    ]);
    await page.close();
  });

  it('keys typed just before another filter is clicked stay with their filter and stay out of the next', async () => {
    const page = await openPaused('/project/p/filter-err');
    await field(page).press('End');
    await page.keyboard.type(' disk');
    await page.getByRole('list', { name: 'Projects' }).getByText('Warnings').click();
    await page.clock.runFor(20);
    await poll(() => heading(page).textContent()).toBe('Warnings');
    expect(await field(page).inputValue()).toBe('');
    // The next filter's rows and count come at once, under its own criteria.
    await poll(async () => (await countConfigs(page)).at(-1)).toEqual({});
    await poll(async () => (await rowConfigs(page)).at(-1)).toEqual({});

    await fire(page, 'menu-action', 'nav-back');
    await page.clock.runFor(20);
    await poll(() => heading(page).textContent()).toBe('Errors');
    expect(await field(page).inputValue()).toBe('boom disk');
    expect(await saveButton(page).isDisabled()).toBe(false);
    await poll(async () => (await countConfigs(page)).at(-1)).toEqual({ ...errorsConfig, messageSearch: 'boom disk' });
    await page.close();
  });
});

describe('facets and chips', () => {
  it('the drawer lists the custom keys in locale order; choices and chip removals follow the tag rules', async () => {
    const page = await open('/project/p/filter-err');
    await bar(page)
      .getByRole('button', { name: /Tag filters/ })
      .click();
    const drawer = page.getByRole('dialog', { name: 'Filters' });
    await drawer.waitFor();
    expect(
      await drawer.locator('[data-tag-key]').evaluateAll((els) => els.map((e) => e.getAttribute('data-tag-key'))),
    ).toEqual(['app', 'env']);
    expect(await drawer.getByRole('button', { name: 'No app' }).count()).toBe(1);
    await drawer.getByRole('button', { name: '1 env' }).click();
    await page.getByRole('menuitemcheckbox', { name: /staging/ }).click();
    await page.getByText('2/2').waitFor();
    await page.keyboard.press('Escape');
    await drawer.getByRole('button', { name: 'All env' }).waitFor();
    await page.getByRole('button', { name: 'Close filters' }).click();
    await drawer.waitFor({ state: 'detached' });
    const chips = page.getByRole('list', { name: 'Active filters' });
    expect(await chips.innerText()).toMatch(/env: prod[\s\S]*env: staging/);

    await page.getByRole('button', { name: 'Remove env: prod' }).click({ force: true });
    await poll(async () => (await countConfigs(page)).at(-1)).toEqual({ ...errorsConfig, tags: { env: ['staging'] } });
    await page.getByRole('button', { name: 'Remove env: staging' }).click({ force: true });
    await poll(async () => (await countConfigs(page)).at(-1)).toEqual({ messageSearch: 'boom' });
    await chips.waitFor({ state: 'detached' });
    await page.close();
  });
});

describe('All Logs', () => {
  afterEach(() => pages.context.clock.resume());
  it('a word typed at once creates one filter from its first letter, and the rest of the word edits it', async () => {
    const page = await pages.open(
      '/project/p/filter-all',
      { delays: { create_filter: 2500 } },
      {
        prepare: async (p) => {
          p.setDefaultTimeout(10000);
          await p.clock.install();
        },
      },
    );
    await bar(page).waitFor();
    expect(await saveButton(page).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Rename filter' }).count()).toBe(0);
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    const field = page.getByRole('textbox', { name: 'Search logs' });
    await field.click();
    await page.keyboard.type('quartz');
    // Other edits made while the filter is being created are dropped.
    await page.getByRole('button', { name: 'Warn', exact: true }).click();
    expect(await callsOf(page, 'create_filter')).toEqual([
      {
        projectId: 'p',
        parentId: null,
        filterType: 'filter',
        name: 'New Filter',
        filterConfig: { messageSearch: 'q' },
      },
    ]);
    expect(await field.inputValue()).toBe('quartz');

    // The answer, then the reload of the project's list that the new filter opens after.
    await page.clock.runFor(2500);
    await page.clock.runFor(20);
    await poll(() => pathOf(page)).toBe('/project/p/filter-new-1');
    await page.clock.runFor(20);
    await poll(() => heading(page).textContent()).toBe('New Filter');
    expect(await field.inputValue()).toBe('quartz');
    expect(await saveButton(page).isDisabled()).toBe(false);
    expect(await page.getByRole('button', { name: 'Warn', exact: true }).getAttribute('aria-pressed')).toBe('true');
    await page.clock.runFor(searchPauseMs);
    await poll(async () => (await countConfigs(page)).at(-1)).toEqual({ messageSearch: 'quartz' });
    expect(await callsOf(page, 'create_filter')).toHaveLength(1);
    await page.close();
  });

  it('the search field keeps its focus when the new filter opens, so the keys typed next go on into it', async () => {
    const page = await pages.open('/project/p/filter-all');
    const field = page.getByRole('textbox', { name: 'Search logs' });
    await field.click();
    await page.keyboard.type('q');
    await poll(() => pathOf(page)).toBe('/project/p/filter-new-1');
    await page.keyboard.type('uartz', { delay: 50 });
    await poll(() => field.inputValue()).toBe('quartz');
    await page.close();
  });
});

describe('filter header', () => {
  it('rename commits the trimmed name, while cancel, blank and unchanged names make no call', async () => {
    const page = await open('/project/p/filter-err');
    const field = page.getByRole('textbox', { name: 'Filter name' });

    await page.getByRole('button', { name: 'Rename filter' }).click();
    await field.fill('Changed');
    await page.getByRole('button', { name: 'Cancel rename' }).click();
    await field.waitFor({ state: 'detached' });
    expect(await heading(page).textContent()).toBe('Errors');

    await page.getByRole('button', { name: 'Rename filter' }).click();
    await field.fill('   ');
    await field.press('Enter');
    await page.getByRole('button', { name: 'Rename filter' }).click();
    await field.press('Enter');
    await page.getByRole('button', { name: 'Rename filter' }).click();
    await field.fill('Changed');
    await field.press('Escape');
    expect(await callsOf(page, 'update_filter')).toEqual([]);

    await page.getByRole('button', { name: 'Rename filter' }).click();
    await field.fill('  Fatal ones ');
    await page.getByRole('button', { name: 'Save name' }).click();
    await poll(() => heading(page).textContent()).toBe('Fatal ones');
    expect(await callsOf(page, 'update_filter')).toEqual([{ id: 'filter-err', name: 'Fatal ones' }]);
    await page.close();
  });

  it('a switch of filter commits the open rename to the filter it was typed for, and opens no field on the next', async () => {
    const warnings = filter('filter-warn', 'Warnings', 3);
    const page = await open('/project/p/filter-err', { filters: [...allFilters, warnings] });
    await page.getByRole('list', { name: 'Projects' }).getByText('Warnings').click();
    await poll(() => heading(page).textContent()).toBe('Warnings');
    const field = page.getByRole('textbox', { name: 'Filter name' });

    // Back (Ctrl+[) and Forward (Ctrl+]) come from the menu bar: the field keeps the focus meanwhile.
    await page.getByRole('button', { name: 'Rename filter' }).click();
    await field.fill('Warn ones');
    await fire(page, 'menu-action', 'nav-back');
    await poll(() => pathOf(page)).toBe('/project/p/filter-err');
    expect(await field.count()).toBe(0);
    expect(await heading(page).textContent()).toBe('Errors');
    await poll(() => callsOf(page, 'update_filter')).toEqual([{ id: 'filter-warn', name: 'Warn ones' }]);

    await page.getByRole('button', { name: 'Rename filter' }).click();
    expect(await field.inputValue()).toBe('Errors');
    await field.fill('Error ones');
    await fire(page, 'menu-action', 'nav-forward');
    await poll(() => heading(page).textContent()).toBe('Warn ones');
    expect(await field.count()).toBe(0);
    await poll(() => callsOf(page, 'update_filter')).toEqual([
      { id: 'filter-warn', name: 'Warn ones' },
      { id: 'filter-err', name: 'Error ones' },
    ]);
    await page.close();
  });

  it('opened with edit, it starts renaming with the name selected and drops edit from the address', async () => {
    const page = await open('/project/p/filter-err?edit=true');
    const field = page.getByRole('textbox', { name: 'Filter name' });
    await field.waitFor();
    await poll(() => new URL(page.url()).search).toBe('');
    expect(
      await field.evaluate((el: HTMLInputElement) => [
        document.activeElement === el,
        el.selectionStart,
        el.selectionEnd,
      ]),
    ).toEqual([true, 0, 6]);
    await page.close();
  });

  it('Duplicate creates the copy in the same folder, then gives it the saved config, then opens it', async () => {
    const page = await open('/project/p/filter-err');
    await page.getByRole('button', { name: 'Debug', exact: true }).click();
    await page.getByRole('button', { name: 'Filter actions' }).click();
    await page.getByRole('menuitem', { name: 'Duplicate Filter' }).click();
    await poll(() => pathOf(page)).toBe('/project/p/filter-new-1');
    const commands = (await calls(page)).filter((c) => c.name === 'create_filter' || c.name === 'update_filter');
    expect(commands).toEqual([
      {
        name: 'create_filter',
        args: { projectId: 'p', parentId: 'folder-1', filterType: 'filter', name: 'Errors (Copy)' },
      },
      { name: 'update_filter', args: { id: 'filter-new-1', filterConfig: errorsConfig } },
    ]);
    await poll(() => heading(page).textContent()).toBe('Errors (Copy)');
    await page.close();
  });

  it('Delete opens the first other filter, or the project overview when only folders are left', async () => {
    const page = await open('/project/p/filter-err');
    await page.getByRole('button', { name: 'Filter actions' }).click();
    await page.getByRole('menuitem', { name: 'Delete Filter' }).click();
    await poll(() => pathOf(page)).toBe('/project/p/filter-all');
    expect(await callsOf(page, 'delete_filter')).toEqual([{ id: 'filter-err' }]);
    await page.close();

    const alone = await open('/project/p/filter-err', { filters: allFilters.slice(1) });
    await alone.getByRole('button', { name: 'Filter actions' }).click();
    await alone.getByRole('menuitem', { name: 'Delete Filter' }).click();
    await poll(() => pathOf(alone)).toBe('/project/p');
    await alone.close();

    const refused = await open('/project/p/filter-err', {
      answers: { delete_filter: { error: 'database is locked' } },
    });
    await refused.getByRole('button', { name: 'Filter actions' }).click();
    await refused.getByRole('menuitem', { name: 'Delete Filter' }).click();
    await poll(async () => (await callsOf(refused, 'delete_filter')).length).toBe(1);
    await refused.waitForTimeout(100);
    expect(pathOf(refused)).toBe('/project/p/filter-err');
    await refused.close();
  });
});

describe('select all', () => {
  it('Ctrl+A in a text field selects its text and the next key replaces it; elsewhere it selects the rows', async () => {
    const messages = filter('filter-msg', 'Messages', 3, { filterConfig: { messageSearch: 'message' } });
    const page = await open('/project/p/filter-msg', { filters: [...allFilters, messages] });
    const rows = page.locator('tr[data-log-id]');
    const selected = page.locator('tr[data-selected]');
    await poll(() => rows.count()).toBe(3);

    const search = page.getByRole('textbox', { name: 'Search logs' });
    await search.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('message 2');
    expect(await search.inputValue()).toBe('message 2');
    await poll(() => rows.count()).toBe(1);
    expect(await selected.count()).toBe(0);

    await page.getByRole('button', { name: 'Rename filter' }).click();
    const name = page.getByRole('textbox', { name: 'Filter name' });
    await name.press('End');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('Second');
    expect(await name.inputValue()).toBe('Second');
    await name.press('Escape');
    expect(await selected.count()).toBe(0);

    // A checkbox is no text field: the page's select-all takes the key there, as on the page itself.
    await rows.first().locator('input[type=checkbox]').focus();
    await page.keyboard.press('Control+a');
    await poll(() => selected.count()).toBe(1);
    await page.getByRole('checkbox', { name: 'Select all logs' }).click();
    expect(await selected.count()).toBe(0);
    await page.getByTestId('filter-page').focus();
    await page.keyboard.press('Control+a');
    await poll(() => selected.count()).toBe(1);
    await page.close();
  });
});

describe('export dialog', () => {
  const dialog = (page: Page) => page.getByRole('dialog', { name: 'Export Logs' });

  it('offers the loaded and selected scopes and writes the chosen format where the save dialog points', async () => {
    const page = await open('/project/p/filter-all', { answers: { 'shell:dialog.save': null } });
    await page.getByText('message 3').waitFor();
    await fire(page, 'menu-action', 'export-logs');
    await dialog(page).waitFor();
    expect(await dialog(page).getByRole('radio', { name: 'All loaded logs (3)' }).isChecked()).toBe(true);
    expect(await dialog(page).getByRole('radio', { name: 'Selected logs (0)' }).isDisabled()).toBe(true);
    expect(await dialog(page).getByRole('radio', { name: 'JSON' }).isChecked()).toBe(true);

    // Cancelled in the save dialog: nothing is written and the dialog stays.
    await dialog(page).getByRole('radio', { name: 'CSV' }).check();
    await dialog(page).getByRole('button', { name: 'Export' }).click();
    await poll(async () => (await callsOf(page, 'shell:dialog.save')).length).toBe(1);
    expect((await callsOf(page, 'shell:dialog.save'))[0]).toEqual({
      filters: [{ name: 'CSV', extensions: ['csv'] }],
      defaultPath: 'brevane-logs.csv',
    });
    expect(await callsOf(page, 'write_file')).toEqual([]);
    expect(await dialog(page).isVisible()).toBe(true);

    // A refused write keeps the dialog open with the reason.
    await page.evaluate(() => {
      window.__fake.answers['shell:dialog.save'] = '/home/u/out.csv';
      window.__fake.answers.write_file = { error: 'Permission denied (os error 13)' };
    });
    await dialog(page).getByRole('button', { name: 'Export' }).click();
    await dialog(page).getByText('Permission denied (os error 13)').waitFor();
    const [written] = await callsOf(page, 'write_file');
    expect(written!.path).toBe('/home/u/out.csv');
    expect((written!.content as string).split('\n')).toEqual([
      'id,timestamp,level,bucket,projectId,message,tags,context,userId,sessionId,env,appName,appVersion',
      '1,1700000000001,info,api,p,message 1,,,,,,,',
      '2,1700000000002,error,api,p,message 2,,,,,,,',
      '3,1700000000003,info,api,p,message 3,,,,,,,',
    ]);

    await page.evaluate(() => delete window.__fake.answers.write_file);
    await dialog(page).getByRole('radio', { name: 'JSON' }).check();
    await dialog(page).getByRole('button', { name: 'Export' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    const json = (await callsOf(page, 'shell:dialog.save')).at(-1);
    expect(json).toEqual({ filters: [{ name: 'JSON', extensions: ['json'] }], defaultPath: 'brevane-logs.json' });
    const last = (await callsOf(page, 'write_file')).at(-1)!;
    expect(JSON.parse(last.content as string).map((l: { id: number }) => l.id)).toEqual([1, 2, 3]);

    // The choices made last are offered again.
    await fire(page, 'menu-action', 'export-logs');
    expect(await dialog(page).getByRole('radio', { name: 'JSON' }).isChecked()).toBe(true);
    await dialog(page).getByRole('button', { name: 'Cancel' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    await page.close();
  });

  it('counts and writes as all loaded logs only the rows the table shows, live rows included', async () => {
    const failing = filter('filter-fail', 'Failing', 3, { filterConfig: { tags: { log_level: ['error'] } } });
    const page = await open('/project/p/filter-fail', {
      filters: [...allFilters, failing],
      answers: { 'shell:dialog.save': '/home/u/failing.json' },
    });
    // The backend answers every stored row here; the table shows the one error among them.
    await page.getByText('message 2').waitFor();
    const live = (id: number, level: string) => log(id, { level, message: `live ${id}` });
    await fire(page, 'brevane-log-batch', {
      projectId: 'p',
      logs: [live(4, 'info'), live(5, 'error'), live(6, 'debug')],
    });
    await page.getByText('live 5').waitFor();
    expect(await page.getByText('message 1').count()).toBe(0);

    await fire(page, 'menu-action', 'export-logs');
    await dialog(page).getByRole('radio', { name: 'All loaded logs (2)' }).waitFor();
    await dialog(page).getByRole('button', { name: 'Export' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    const [written] = await callsOf(page, 'write_file');
    expect(JSON.parse(written!.content as string).map((l: { id: number }) => l.id)).toEqual([2, 5]);
    await page.close();
  });
});
