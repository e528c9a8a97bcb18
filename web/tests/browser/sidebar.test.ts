import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { defaultWorkspace, filter, project, workspace } from '@/testing/records';
import { calls, callsOf, fire, type Scenario } from './support/fakeBridge';
import { pageHarness } from './support/harness';

const workspaces = [
  defaultWorkspace(),
  workspace('w-home', { name: 'Home', icon: 'HomeOutlined', position: 1 }),
  workspace('w-odd', { name: 'Odd', icon: 'constructor', position: 2 }),
];
const weird = 'a/b?c#d%e';
const projects = [
  project(),
  project({ id: weird, name: 'Weird' }),
  project({ id: 'lost', workspaceId: 'w-gone', name: 'Lost' }),
];
// A folder with a filter and a nested folder, an empty folder, and two entries shown nowhere.
const filters = [
  filter('filter-all', 'All Logs', 0),
  filter('folder-a', 'Team', 1, { type: 'folder' }),
  filter('filter-x', 'Errors', 2, { parentId: 'folder-a', filterConfig: { messageSearch: 'boom' } }),
  filter('folder-b', 'Deep', 3, { type: 'folder', parentId: 'folder-a' }),
  filter('filter-y', 'Deepest', 4, { parentId: 'folder-b' }),
  filter('folder-empty', 'Empty', 5, { type: 'folder' }),
  filter('filter-orphan', 'Orphan', 6, { parentId: 'nowhere' }),
  filter('filter-under-filter', 'Under filter', 7, { parentId: 'filter-all' }),
  filter('filter-slow', 'Slow', 8),
];
const catalog = { get_workspaces: workspaces, get_projects: projects, get_filters: filters };

const pages = pageHarness({ base: { answers: catalog } });

async function open(path: string, scenario: Scenario = {}, init?: () => void): Promise<Page> {
  const page = await pages.open(path, scenario, { prepare: init && ((p) => p.addInitScript(init)) });
  await expect.poll(() => callsOf(page, 'get_app_preference')).toContainEqual({ key: 'zoom_level' });
  return page;
}

const pathOf = (page: Page) => {
  const url = new URL(page.url());
  return url.pathname + url.search;
};
const strip = (page: Page) => page.getByRole('toolbar', { name: 'Workspaces' });
const tree = (page: Page) => page.getByRole('list', { name: 'Projects' });
const setAnswer = (page: Page, name: string, value: unknown) =>
  page.evaluate(([n, v]) => (window.__fake.answers[n as string] = v), [name, value] as const);
const clearCalls = (page: Page) => page.evaluate(() => (window.__fake.calls.length = 0));
const stored = async (page: Page, key: string) =>
  (await callsOf(page, 'set_app_preference')).filter((a) => a.key === key).map((a) => a.value);

/** The tree's rows from top to bottom as "name" with the depth of entries ("  " per level). */
const rows = (page: Page) =>
  tree(page).evaluate((list) =>
    [...list.querySelectorAll('[data-project], [data-entry]')]
      .filter((el) => (el as HTMLElement).offsetParent !== null && el.closest('.MuiCollapse-hidden') === null)
      .map((el) => {
        const pad = parseInt(getComputedStyle(el).paddingLeft, 10);
        const depth = el.hasAttribute('data-entry') ? (pad - 32) / 16 + 1 : 0;
        return '  '.repeat(depth) + el.textContent;
      }),
  );

async function menuItems(page: Page) {
  await expect.poll(async () => (await callsOf(page, 'show_context_menu')).length).toBeGreaterThan(0);
  const shown = (await callsOf(page, 'show_context_menu')).at(-1)!;
  return (shown.items as { label?: string }[]).map((i) => i.label ?? '---');
}

async function pick(page: Page, target: ReturnType<Page['locator']>, label: string): Promise<void> {
  await clearCalls(page);
  await target.click({ button: 'right' });
  const labels = await menuItems(page);
  const index = labels.filter((l) => l !== '---').indexOf(label);
  expect(index).toBeGreaterThanOrEqual(0);
  await fire(page, 'context-menu-action', `ctx-${index}`);
}

describe('workspace strip', () => {
  it('shows each workspace by the icon rule, selects the default one and stores it', async () => {
    const page = await open('/welcome');
    const button = (id: string) => strip(page).locator(`[data-workspace="${id}"]`);
    await expect.poll(() => button('default').getAttribute('aria-pressed')).toBe('true');
    expect(await stored(page, 'last_workspace_id')).toEqual(['default']);
    // "inbox" is not an icon name (case counts): the default workspace falls back to Inbox; a name of the
    // whole set outside the picker's list shows that icon; "constructor" falls back to GridView.
    await expect.poll(() => button('w-home').locator('svg').getAttribute('data-icon')).toBe('HomeOutlined');
    expect(await button('default').locator('svg').getAttribute('data-icon')).toBe('Inbox');
    expect(await button('w-odd').locator('svg').getAttribute('data-icon')).toBe('GridView');
    expect(await strip(page).getByRole('button', { name: 'Add Workspace' }).count()).toBe(1);
    await page.close();
  });

  it('selects on click, again also when selected, and lists only that workspace’s projects', async () => {
    const page = await open('/welcome');
    await tree(page).getByText('Shop').waitFor();
    expect(await rows(page)).toEqual(expect.arrayContaining(['Shop', 'Weird']));
    await strip(page).getByRole('button', { name: 'Home' }).click();
    await page.getByText('No projects yet.').waitFor();
    await page.getByText('Send logs to create your first project.').waitFor();
    expect(pathOf(page)).toBe('/welcome');
    await strip(page).getByRole('button', { name: 'Home' }).click();
    expect(await stored(page, 'last_workspace_id')).toEqual(['default', 'w-home', 'w-home']);
    await page.close();
  });

  it('opens a workspace in a new main window from its menu', async () => {
    const page = await open('/welcome');
    await pick(page, strip(page).getByRole('button', { name: 'Home' }), 'Open in New Window');
    expect(await menuItems(page)).toEqual(['Open in New Window']);
    await expect
      .poll(async () => (await callsOf(page, 'shell:window.create')).map((a) => a.path))
      .toEqual(['/?workspace=w-home']);
    await page.close();
  });

  it('falls back to the default workspace when the stored one has gone', async () => {
    const page = await open('/', { preferences: { last_workspace_id: 'w-deleted' } });
    await expect
      .poll(async () => (await stored(page, 'last_workspace_id')).slice(-2))
      .toEqual(['w-deleted', 'default']);
    await tree(page).getByText('Shop').waitFor();
    expect(await strip(page).locator('[aria-pressed="true"]').getAttribute('data-workspace')).toBe('default');
    await page.close();
  });

  it('keeps the add button in reach with many workspaces', async () => {
    const many = Array.from({ length: 30 }, (_, i) => ({ ...workspaces[1]!, id: `w${i}`, name: `W${i}`, position: i }));
    const page = await open('/welcome', { answers: { get_workspaces: [workspaces[0], ...many] } });
    const add = strip(page).getByRole('button', { name: 'Add Workspace' });
    const box = (await add.boundingBox())!;
    const aside = (await page.locator('aside').boundingBox())!;
    expect(box.x + box.width).toBeLessThanOrEqual(aside.x + aside.width);
    await add.click();
    await page.getByRole('textbox', { name: 'Workspace name' }).waitFor();
    await page.close();
  });
});

describe('changes made in the settings window', () => {
  // Each page has a fake backend of its own: the test gives both the same answers and carries the settings
  // window's events over to the main window, as the shell carries them to every window.
  async function relayEvents(from: Page, to: Page, start: number): Promise<number> {
    const sent = (await calls(from)).filter((c) => c.name.startsWith('emit:')).slice(start);
    for (const c of sent) await fire(to, c.name.slice('emit:'.length), c.args.payload);
    return start + sent.length;
  }

  it('a project moved to another workspace is filed under it in the main window at once', async () => {
    const main = await open('/welcome');
    await tree(main).getByText('Shop').waitFor();
    const settings = await pages.open('/settings/projects', { label: 'settings' });
    const moved = [{ ...projects[0], workspaceId: 'w-home' }, ...projects.slice(1)];
    await setAnswer(settings, 'get_projects', moved);
    await setAnswer(main, 'get_projects', moved);

    await settings.getByRole('combobox', { name: 'Workspace of Shop' }).click();
    await settings.getByRole('option', { name: 'Home' }).click();
    await expect.poll(async () => (await callsOf(settings, 'emit:catalog-changed')).length).toBe(1);
    await relayEvents(settings, main, 0);
    await expect.poll(() => rows(main)).toEqual(['Weird']);
    await strip(main).getByRole('button', { name: 'Home' }).click();
    await expect.poll(() => rows(main)).toEqual(['Shop']);
    await settings.close();
    await main.close();
  });
});

describe('new-workspace form', () => {
  it('sends the trimmed name and chosen icon, sends nothing for blanks, and closes on success', async () => {
    const created = workspace('workspace-1', { name: 'Team', icon: 'Code', position: 3 });
    const page = await open('/welcome', { answers: { create_workspace: created } });
    await strip(page).getByRole('button', { name: 'Add Workspace' }).click();
    const field = page.getByRole('textbox', { name: 'Workspace name' });
    await field.waitFor();
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await field.getAttribute('placeholder')).toBe('Workspace name');
    await field.fill('   ');
    await field.press('Enter');
    await page.getByRole('button', { name: 'Create workspace' }).click();
    await page.getByRole('button', { name: 'Choose icon' }).click();
    const grid = page.getByLabel('Icons');
    expect(await grid.getByRole('button').count()).toBe(84);
    expect(await grid.locator('[aria-pressed="true"]').getAttribute('aria-label')).toBe('GridView');
    await grid.getByRole('button', { name: 'Code', exact: true }).click();
    await expect.poll(() => grid.count()).toBe(0);
    await field.fill('  Team  ');
    await setAnswer(page, 'get_workspaces', [...workspaces, created]);
    await field.press('Enter');
    await expect.poll(() => field.count()).toBe(0);
    expect(await callsOf(page, 'create_workspace')).toEqual([{ name: 'Team', icon: 'Code' }]);
    await strip(page).getByRole('button', { name: 'Team' }).waitFor();
    // The new workspace is listed, not selected.
    expect(await strip(page).getByRole('button', { name: 'Team' }).getAttribute('aria-pressed')).toBe('false');
    await page.close();
  });

  it('keeps the pop-over and its entries when creating fails; Escape drops them', async () => {
    const page = await open('/welcome', { answers: { create_workspace: { error: 'UNIQUE constraint failed' } } });
    await strip(page).getByRole('button', { name: 'Add Workspace' }).click();
    const field = page.getByRole('textbox', { name: 'Workspace name' });
    await page.getByRole('button', { name: 'Choose icon' }).click();
    await page.getByLabel('Icons').getByRole('button', { name: 'Pets' }).click();
    await field.fill('Dupe');
    await field.press('Enter');
    await expect.poll(() => callsOf(page, 'create_workspace')).toEqual([{ name: 'Dupe', icon: 'Pets' }]);
    await page.waitForTimeout(100);
    expect(await field.inputValue()).toBe('Dupe');
    expect(await page.getByRole('button', { name: 'Choose icon' }).locator('svg').getAttribute('data-icon')).toBe(
      'Pets',
    );
    await field.press('Escape');
    await expect.poll(() => field.count()).toBe(0);
    await strip(page).getByRole('button', { name: 'Add Workspace' }).click();
    expect(await field.inputValue()).toBe('');
    expect(await page.getByRole('button', { name: 'Choose icon' }).locator('svg').getAttribute('data-icon')).toBe(
      'GridView',
    );
    await page.close();
  });
});

describe('project tree', () => {
  it('nests folders to any depth, leaves out orphans, expands projects once and folders on click', async () => {
    const page = await open('/project/p');
    await tree(page).getByText('All Logs').waitFor();
    // Projects start expanded; folders collapsed; the other project's list is not cached: no rows.
    expect(await rows(page)).toEqual(['Shop', '  All Logs', '  Team', '  Empty', '  Slow', 'Weird']);
    await tree(page).getByRole('button', { name: 'Team' }).click();
    await tree(page).getByRole('button', { name: 'Deep' }).click();
    await expect
      .poll(() => rows(page))
      .toEqual([
        'Shop',
        '  All Logs',
        '  Team',
        '    Errors',
        '    Deep',
        '      Deepest',
        '  Empty',
        '  Slow',
        'Weird',
      ]);
    await tree(page).getByRole('button', { name: 'Empty' }).click();
    expect(await tree(page).getByRole('button', { name: 'Empty' }).getAttribute('aria-expanded')).toBe('true');
    expect(await tree(page).getByText('Orphan').count()).toBe(0);
    expect(await tree(page).getByText('Under filter').count()).toBe(0);

    // A collapsed project stays collapsed while the list reloads; a project arriving later shows expanded.
    await tree(page).getByRole('button', { name: 'Collapse Shop', exact: true }).click();
    await expect.poll(() => rows(page)).toEqual(['Shop', 'Weird']);
    const newApp = project({ id: 'new-app', name: 'new-app' });
    await setAnswer(page, 'get_projects', [...projects, newApp]);
    await fire(page, 'brevane-new-project', newApp);
    await tree(page).getByText('new-app').waitFor();
    expect(await rows(page)).toEqual(['Shop', 'Weird', 'new-app']);
    expect(await tree(page).locator('[data-project="new-app"]').getAttribute('aria-expanded')).toBe('true');
    await page.close();
  });

  it('marks the open filter and the filters with unsaved changes, and follows the route', async () => {
    const page = await open('/project/p/filter-slow');
    const row = (id: string) => tree(page).locator(`[data-entry="${id}"]`);
    await expect.poll(() => row('filter-slow').getAttribute('aria-current')).toBe('page');
    await fire(page, 'menu-action', 'level-debug');
    await row('filter-slow').getByRole('img', { name: 'Unsaved changes' }).waitFor();
    await row('filter-all').click();
    await expect.poll(() => pathOf(page)).toBe('/project/p/filter-all');
    await expect.poll(() => row('filter-all').getAttribute('aria-current')).toBe('page');
    expect(await row('filter-slow').getAttribute('aria-current')).toBeNull();
    expect(await row('filter-slow').getByRole('img', { name: 'Unsaved changes' }).count()).toBe(1);
    await tree(page).locator('[data-project="p"]').click();
    await expect.poll(() => pathOf(page)).toBe('/project/p');
    await expect.poll(() => tree(page).locator('[aria-current="page"]').count()).toBe(0);
    await page.close();
  });

  it('project menu and add button: new filters, with and without editing, and the project settings', async () => {
    const created = filter('filter-new', 'New Filter', 9);
    const page = await open('/project/p', { answers: { create_filter: created } });
    const project = tree(page).locator('[data-project="p"]');
    await pick(page, project, 'New Filter');
    expect(await menuItems(page)).toEqual(['New Filter', '---', 'Project Settings']);
    await expect.poll(() => pathOf(page)).toBe('/project/p/filter-new?edit=true');
    expect(await callsOf(page, 'create_filter')).toEqual([
      { projectId: 'p', parentId: null, filterType: 'filter', name: 'New Filter' },
    ]);
    await clearCalls(page);
    await project.hover();
    await project.getByRole('button', { name: 'New filter in Shop' }).click();
    await expect.poll(() => pathOf(page)).toBe('/project/p/filter-new');
    expect(await callsOf(page, 'create_filter')).toHaveLength(1);
    await pick(page, project, 'Project Settings');
    await expect
      .poll(async () => (await callsOf(page, 'shell:window.create')).map((a) => a.path))
      .toEqual(['/settings/projects/p']);
    await page.close();
  });

  it('filter menu: duplicate copies the saved configuration beside it, rename edits, delete moves on', async () => {
    const copy = filter('filter-copy', 'Errors (Copy)', 9, { parentId: 'folder-a' });
    const page = await open('/project/p/filter-all', { answers: { create_filter: copy } });
    await tree(page).getByRole('button', { name: 'Team' }).click();
    const row = (id: string) => tree(page).locator(`[data-entry="${id}"]`);
    await pick(page, row('filter-x'), 'Duplicate');
    expect(await menuItems(page)).toEqual(['Duplicate', 'Rename', '---', 'Delete']);
    await expect.poll(() => pathOf(page)).toBe('/project/p/filter-copy');
    expect(await callsOf(page, 'create_filter')).toEqual([
      { projectId: 'p', parentId: 'folder-a', filterType: 'filter', name: 'Errors (Copy)' },
    ]);
    expect(await callsOf(page, 'update_filter')).toEqual([
      { id: 'filter-copy', filterConfig: { messageSearch: 'boom' } },
    ]);

    // A filter without configuration is copied with one command.
    await pick(page, row('filter-slow'), 'Duplicate');
    await expect.poll(() => callsOf(page, 'create_filter')).toHaveLength(1);
    await page.waitForTimeout(100);
    expect(await callsOf(page, 'update_filter')).toEqual([]);

    // Rename opens the filter with its name being edited; the page then drops `edit` from the address.
    await pick(page, row('filter-slow'), 'Rename');
    const renaming = () =>
      page.evaluate(() => {
        const field = document.activeElement;
        return field instanceof HTMLInputElement ? field.value : null;
      });
    await expect.poll(renaming).toBe('Slow');
    await expect.poll(() => pathOf(page)).toBe('/project/p/filter-slow');
    await page.keyboard.press('Escape');

    // Deleting a filter that is not the open one still moves to the first other filter in list order.
    await setAnswer(
      page,
      'get_filters',
      filters.filter((e) => e.id !== 'filter-x'),
    );
    await pick(page, row('filter-x'), 'Delete');
    await expect.poll(() => callsOf(page, 'delete_filter')).toEqual([{ id: 'filter-x' }]);
    await expect.poll(() => pathOf(page)).toBe('/project/p/filter-all');
    await pick(page, row('filter-all'), 'Delete');
    await expect.poll(() => pathOf(page)).toBe('/project/p/filter-y');

    // A refused delete goes nowhere.
    await setAnswer(page, 'delete_filter', { error: 'database is locked' });
    await pick(page, row('filter-slow'), 'Delete');
    await expect.poll(() => callsOf(page, 'delete_filter')).toHaveLength(1);
    await page.waitForTimeout(100);
    expect(pathOf(page)).toBe('/project/p/filter-y');
    await page.close();
  });

  it('deleting the last filter opens the project overview', async () => {
    const page = await open('/project/p/filter-only', { answers: { get_filters: [filter('filter-only', 'Only', 0)] } });
    await pick(page, tree(page).locator('[data-entry="filter-only"]'), 'Delete');
    await expect.poll(() => pathOf(page)).toBe('/project/p');
    await page.close();
  });

  it('puts project ids into paths percent-encoded and reads them back whole', async () => {
    const page = await open('/welcome', { answers: { get_filters: [] } });
    await tree(page).locator(`[data-project="${weird}"]`).click();
    await expect.poll(() => pathOf(page)).toBe('/project/a%2Fb%3Fc%23d%25e');
    await expect.poll(() => callsOf(page, 'get_buckets')).toEqual([{ projectId: weird }]);
    await pick(page, tree(page).locator(`[data-project="${weird}"]`), 'Project Settings');
    await expect
      .poll(async () => (await callsOf(page, 'shell:window.create')).map((a) => a.path))
      .toEqual(['/settings/projects/a%2Fb%3Fc%23d%25e']);
    await page.close();
  });
});

describe('quick switcher', () => {
  const optionTexts = (page: Page) =>
    page
      .getByRole('listbox')
      .getByRole('option')
      .evaluateAll((els) => els.map((el) => [...el.children].map((c) => c.textContent).join(' | ')));

  it('lists projects and cached filters, matches label or secondary text, moves and chooses with keys', async () => {
    const page = await open('/project/p/filter-all');
    await tree(page).getByText('All Logs').waitFor();
    await fire(page, 'menu-action', 'quick-switch');
    const field = page.getByRole('combobox', { name: 'Search projects and filters' });
    await field.waitFor();
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await field.getAttribute('placeholder')).toBe('Search projects and filters...');
    expect(await optionTexts(page)).toEqual([
      'Shop | Unsorted',
      'All Logs | Shop / Unsorted',
      'Errors | Shop / Unsorted',
      'Deepest | Shop / Unsorted',
      'Orphan | Shop / Unsorted',
      'Under filter | Shop / Unsorted',
      'Slow | Shop / Unsorted',
      'Weird | Unsorted',
      'Lost | Unsorted',
    ]);
    await field.fill('/');
    expect((await optionTexts(page)).every((o) => o.includes(' / '))).toBe(true);
    await field.fill('SHOP  ');
    expect(await optionTexts(page)).toEqual([]);
    await field.fill(' / unsorted');
    expect(await optionTexts(page)).toHaveLength(6);
    const highlighted = () => page.locator('[role="option"][aria-selected="true"]').textContent();
    expect(await highlighted()).toContain('All Logs');
    await field.press('ArrowUp');
    expect(await highlighted()).toContain('Slow');
    await field.press('ArrowDown');
    expect(await highlighted()).toContain('All Logs');
    await field.press('PageDown');
    expect(await highlighted()).toContain('Slow');
    await field.press('Home');
    await field.press('ArrowDown');
    await field.press('Enter');
    await expect.poll(() => pathOf(page)).toBe('/project/p/filter-x');
    await expect.poll(() => field.count()).toBe(0);
    expect(await stored(page, 'last_workspace_id')).toEqual(['default']);
    await page.close();
  });

  it('keeps the highlight when a cached filter list reloads unchanged, and resets it when the list changes', async () => {
    const page = await pages.open('/project/p/filter-all', {}, { prepare: (p) => p.clock.install() });
    await tree(page).getByText('All Logs').waitFor();
    await fire(page, 'menu-action', 'quick-switch');
    const field = page.getByRole('combobox', { name: 'Search projects and filters' });
    await field.waitFor();
    const highlighted = () => page.locator('[role="option"][aria-selected="true"]').textContent();
    await field.press('ArrowDown');
    await field.press('ArrowDown');
    expect(await highlighted()).toContain('Errors');

    // Stale lists reload when the window regains focus; the filter list comes back the same.
    const loads = async () => (await callsOf(page, 'get_filters')).length;
    const before = await loads();
    await page.clock.fastForward('06:00');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await expect.poll(loads).toBeGreaterThan(before);
    await page.clock.runFor(100);
    expect(await highlighted()).toContain('Errors');

    await setAnswer(page, 'get_filters', [...filters, filter('filter-new', 'Newer', 9)]);
    await page.clock.fastForward('06:00');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await page.getByRole('option').filter({ hasText: 'Newer' }).waitFor();
    await expect.poll(highlighted).toContain('Shop');
    await page.close();
  });

  it('starts empty at every opening, says "No options", and a project option opens the overview', async () => {
    const page = await open('/welcome');
    await fire(page, 'menu-action', 'quick-switch');
    const field = page.getByRole('combobox', { name: 'Search projects and filters' });
    await field.fill('zzz');
    await page.getByRole('listbox').getByText('No options').waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => field.count()).toBe(0);
    await fire(page, 'menu-action', 'quick-switch');
    expect(await field.inputValue()).toBe('');
    await page.getByRole('option').filter({ hasText: 'Lost' }).click();
    await expect.poll(() => pathOf(page)).toBe('/project/lost');
    await page.close();
  });
});

describe('keyboard shortcuts dialog', () => {
  const texts = (page: Page) =>
    page
      .getByRole('dialog')
      .evaluate((d) =>
        [...d.querySelectorAll('section')].map((s) => [
          s.querySelector('h3')!.textContent,
          ...[...s.querySelectorAll('[data-shortcut]')].map(
            (r) => `${r.children[0]!.textContent}=${r.children[1]!.textContent}`,
          ),
        ]),
      );

  it('lists five groups of 23 rows with Ctrl on Linux, and closes', async () => {
    const page = await open('/welcome');
    await fire(page, 'menu-action', 'show-shortcuts');
    await page.getByRole('heading', { name: 'Keyboard Shortcuts' }).waitFor();
    const groups = await texts(page);
    expect(groups.map((g) => g[0])).toEqual(['General', 'View', 'Navigation', 'Filter', 'Logs']);
    expect(groups.flat()).toHaveLength(28);
    expect(groups[0]).toEqual([
      'General',
      'Settings=Ctrl+,',
      'New Window=Ctrl+N',
      'Quick Switch=Ctrl+K',
      'Keyboard Shortcuts=Ctrl+/',
    ]);
    expect(groups[3]).toContain('New Filter=Ctrl+Shift+N');
    expect(groups[3]).not.toContain('Toggle Fatal=Ctrl+5');
    expect(groups[4]).toEqual([
      'Logs',
      'Export Logs=Ctrl+E',
      'Copy Selected=Ctrl+Shift+C',
      'Pause/Resume Live Tail=Ctrl+P',
      'Scroll to Top=Ctrl+\u2191',
      'Scroll to Bottom=Ctrl+\u2193',
      'Select All Logs=Ctrl+A',
    ]);
    await page.getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
    await fire(page, 'menu-action', 'show-shortcuts');
    expect(await texts(page)).toEqual(groups);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
    await page.close();
  });

  it('uses ⌘ where the web view reports a Mac', async () => {
    const page = await open('/welcome', {}, () =>
      Object.defineProperty(navigator, 'platform', { get: () => 'MacIntel' }),
    );
    await fire(page, 'menu-action', 'show-shortcuts');
    await page.getByRole('heading', { name: 'Keyboard Shortcuts' }).waitFor();
    expect((await texts(page))[0]![3]).toBe('Quick Switch=\u2318+K');
    await page.close();
  });
});
