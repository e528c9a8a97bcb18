import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { bucket, defaultWorkspace, filter, log, project, workspace } from '@/testing/records';
import { callsOf, calls, fire, type Scenario } from './support/fakeBridge';
import { collectErrors, pageHarness } from './support/harness';

const workspaces = [defaultWorkspace(), workspace('w2', { name: 'Second', position: 1 })];
const projects = [project()];
const filters = [filter('filter-1', 'All Logs')];
const catalog: Scenario['answers'] = { get_workspaces: workspaces, get_projects: projects, get_filters: filters };
// A window keeps a selected workspace only while the list holds it.
const withWorkspace = (id: string): Scenario['answers'] => ({
  ...catalog,
  get_workspaces: [...workspaces, { ...workspaces[1]!, id, position: 2 }],
});

const pages = pageHarness();
const consoleErrors = new WeakMap<Page, string[]>();

// A scenario's answers stand in for the catalog, not beside it.
async function open(path: string, scenario: Scenario = {}): Promise<Page> {
  const errors: string[] = [];
  const page = await pages.open(
    path,
    { answers: catalog, ...scenario },
    { prepare: (p) => collectErrors(p, errors, { warnings: true }) },
  );
  consoleErrors.set(page, errors);
  return page;
}

const pathOf = (page: Page) => new URL(page.url()).pathname;
const names = async (page: Page) => (await calls(page)).map((c) => c.name);
// Every window also reads its zoom level at start; these tests look at the restore's preferences only.
const sessionPreferenceCalls = async (page: Page) =>
  (await calls(page)).filter((c) => c.name.endsWith('_app_preference') && c.args.key !== 'zoom_level');
const sessionReads = async (page: Page) =>
  (await sessionPreferenceCalls(page)).filter((c) => c.name === 'get_app_preference').map((c) => c.args);

describe('start-up', () => {
  it('with nothing stored shows the welcome page, loading workspaces and then projects, under the policy', async () => {
    const page = await open('/');
    await page.getByRole('heading', { name: 'Welcome' }).waitFor();
    expect(pathOf(page)).toBe('/welcome');
    const called = await names(page);
    expect(called.filter((n) => n === 'get_workspaces' || n === 'get_projects').slice(0, 2)).toEqual([
      'get_workspaces',
      'get_projects',
    ]);
    expect(await sessionReads(page)).toEqual([{ key: 'last_route' }, { key: 'last_workspace_id' }]);
    // The sidebar selects the default workspace and stores it; nothing else is written.
    await expect
      .poll(() => callsOf(page, 'set_app_preference'))
      .toEqual([{ key: 'last_workspace_id', value: 'default' }]);
    await page.getByRole('navigation', { name: 'Projects and workspaces' }).getByText('Shop').waitFor();
    expect(await page.evaluate(() => window.__fake.violations)).toEqual([]);
    expect(consoleErrors.get(page)).toEqual([]);
    expect(await page.evaluate(() => getComputedStyle(document.body).fontFamily)).toContain('IBM Plex Sans');
    await page.close();
  });

  it('restores the stored workspace and route, reading both before anything is written', async () => {
    const page = await open('/', {
      preferences: { last_route: '/project/p/filter-1', last_workspace_id: 'w2' },
      logs: { p: 3 },
    });
    await page.getByRole('heading', { name: 'All Logs' }).waitFor();
    expect(pathOf(page)).toBe('/project/p/filter-1');
    await page.getByText('message 3').waitFor();
    await expect.poll(() => page.locator('[data-workspace="w2"]').getAttribute('aria-pressed')).toBe('true');
    const prefCalls = await sessionPreferenceCalls(page);
    expect(prefCalls.slice(0, 2).map((c) => c.name)).toEqual(['get_app_preference', 'get_app_preference']);
    expect(prefCalls.slice(2).map((c) => c.args)).toEqual(
      expect.arrayContaining([
        { key: 'last_workspace_id', value: 'w2' },
        { key: 'last_route', value: '/project/p/filter-1' },
      ]),
    );
    await page.close();
  });

  it('a window opened for a workspace selects it and does not restore the route', async () => {
    const page = await open('/?workspace=a%20b%26c', {
      preferences: { last_route: '/project/p/filter-1' },
      answers: withWorkspace('a b&c'),
    });
    await page.getByRole('heading', { name: 'Welcome' }).waitFor();
    expect(pathOf(page)).toBe('/welcome');
    expect(new URL(page.url()).searchParams.get('workspace')).toBe('a b&c');
    await expect
      .poll(() => callsOf(page, 'set_app_preference'))
      .toEqual([{ key: 'last_workspace_id', value: 'a b&c' }]);
    expect(await sessionReads(page)).toEqual([]);
    await page.close();
  });

  it('keeps a workspace id that reads like a number as the text it is', async () => {
    const page = await open('/?workspace=123', { answers: withWorkspace('123') });
    await page.getByRole('heading', { name: 'Welcome' }).waitFor();
    expect(page.url()).toBe(`${pages.origin}/welcome?workspace=123`);
    await expect.poll(() => callsOf(page, 'set_app_preference')).toEqual([{ key: 'last_workspace_id', value: '123' }]);
    await page.close();
  });

  it('a stored route to a project that is gone is still shown, and failing preference reads restore nothing', async () => {
    const gone = await open('/', { preferences: { last_route: '/project/gone/filter-9' } });
    await expect.poll(() => pathOf(gone)).toBe('/project/gone/filter-9');
    await gone.close();
    const failing = await open('/', {
      preferences: { last_route: '/project/p/filter-1' },
      answers: { ...catalog, get_app_preference: { error: 'database is locked' } },
    });
    await failing.getByRole('heading', { name: 'Welcome' }).waitFor();
    await failing.waitForTimeout(200);
    expect(pathOf(failing)).toBe('/welcome');
    await failing.close();
  });
});

describe('routes', () => {
  it('records the pathname of a main window without its search, never welcome or settings paths', async () => {
    const page = await open('/project/p/filter-1?edit=true', { logs: { p: 1 } });
    await page.getByRole('heading', { name: 'All Logs' }).waitFor();
    // The sidebar's selection of the default workspace is stored beside the route.
    const routes = async () => (await callsOf(page, 'set_app_preference')).filter((a) => a.key === 'last_route');
    await expect.poll(routes).toEqual([{ key: 'last_route', value: '/project/p/filter-1' }]);
    await page.evaluate(() => history.pushState({}, '', '/settings/data'));
    await page.evaluate(() => dispatchEvent(new PopStateEvent('popstate')));
    await page.getByRole('heading', { name: 'Data Management' }).waitFor();
    await page.waitForTimeout(100);
    expect(await routes()).toHaveLength(1);
    await page.close();
  });

  it('loads what each route needs before it renders', async () => {
    const page = await open('/project/p', { logs: { p: 0 } });
    await page.getByRole('heading', { name: 'Shop' }).waitFor();
    const loaded = (await calls(page)).filter((c) =>
      ['get_buckets', 'get_filters', 'get_tag_values', 'get_bucket_log_counts'].includes(c.name),
    );
    expect(loaded.map((c) => [c.name, c.args])).toEqual(
      expect.arrayContaining([
        ['get_buckets', { projectId: 'p' }],
        ['get_filters', { projectId: 'p' }],
        ['get_tag_values', { projectId: 'p' }],
        ['get_bucket_log_counts', { projectId: 'p' }],
      ]),
    );
    await page.getByRole('link', { name: 'All Logs' }).click();
    await page.getByRole('heading', { name: 'All Logs' }).waitFor();
    expect(await callsOf(page, 'get_logs')).toEqual([{ params: { projectId: 'p', filterConfig: {}, limit: 500 } }]);
    await page.close();
  });

  it('retries a failed loader once, a second later, then shows an error view inside the frame', async () => {
    const page = await open('/project/p', { answers: { ...catalog, get_buckets: { error: 'database is locked' } } });
    await page.getByText('Something went wrong').waitFor({ timeout: 5000 });
    await page.getByRole('button', { name: 'Show details' }).click();
    await page.getByText('database is locked').waitFor();
    expect(await callsOf(page, 'get_buckets')).toEqual([{ projectId: 'p' }, { projectId: 'p' }]);
    expect(await page.getByRole('navigation', { name: 'Projects and workspaces' }).count()).toBe(1);
    await page.close();
  });

  it('shows "Not Found" inside the frame for an unknown path', async () => {
    const page = await open('/no/such/path');
    await page.getByText('Not Found').waitFor();
    expect(await page.getByRole('navigation', { name: 'Projects and workspaces' }).count()).toBe(1);
    await page.close();
  });

  it('cancels the web view context menu everywhere', async () => {
    const page = await open('/welcome');
    await page.getByRole('heading', { name: 'Welcome' }).waitFor();
    const prevented = await page.evaluate(() => {
      const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.querySelector('h1')!.dispatchEvent(e);
      return e.defaultPrevented;
    });
    expect(prevented).toBe(true);
    await page.close();
  });
});

describe('detached windows', () => {
  it('the settings window neither restores nor records, and follows settings-navigate', async () => {
    const page = await open('/settings', { label: 'settings', preferences: { last_route: '/project/p/filter-1' } });
    await page.getByRole('heading', { name: 'Workspaces' }).waitFor();
    expect(pathOf(page)).toBe('/settings/workspaces');
    expect(await page.getByRole('navigation', { name: 'Projects and workspaces' }).count()).toBe(0);
    await fire(page, 'settings-navigate', '/settings/projects/p');
    await page.getByRole('heading', { name: 'p' }).waitFor();
    expect(await callsOf(page, 'get_buckets')).toEqual([{ projectId: 'p' }]);
    expect(await sessionPreferenceCalls(page)).toEqual([]);
    await page.close();
  });

  it('an inspector window shows only its view', async () => {
    const page = await open('/inspector/42', { label: 'inspector-42' });
    await page.getByText('Log not found').waitFor();
    expect(await page.getByRole('navigation', { name: 'Projects and workspaces' }).count()).toBe(0);
    expect(await sessionPreferenceCalls(page)).toEqual([]);
    await page.close();
  });

  it('main windows open the settings window and new main windows from the menu events', async () => {
    const page = await open('/welcome');
    await page.getByRole('heading', { name: 'Welcome' }).waitFor();
    await fire(page, 'open-settings', null);
    await fire(page, 'new-window', null);
    // The window operations of the events (the theme is told to the shell at start as well).
    const windowOps = async () =>
      (await calls(page)).filter((c) => c.name.startsWith('shell:') && c.name !== 'shell:window.set_theme');
    await expect.poll(async () => (await windowOps()).length).toBe(3);
    const shell = await windowOps();
    expect(shell[0]).toEqual({ name: 'shell:window.find', args: { label: 'settings' } });
    expect(shell.map((c) => [c.name, c.args.label, c.args.path])).toEqual(
      expect.arrayContaining([
        ['shell:window.create', 'settings', '/settings'],
        ['shell:window.create', expect.stringMatching(/^window-\d+$/), '/'],
      ]),
    );
    await page.close();
  });
});

describe('subscriptions', () => {
  it('merges live batches into the open filter and refreshes the counts', async () => {
    const page = await open('/project/p/filter-1', { logs: { p: 2 } });
    await page.getByText('message 2').waitFor();
    const before = (await callsOf(page, 'get_log_count')).length;
    const entry = (id: number) => log(id, { level: 'warn', message: `live ${id}`, timestamp: 1 });
    await page.evaluate(() => (window.__fake.logs.p = 4));
    await fire(page, 'brevane-log-batch', { projectId: 'p', logs: [entry(3), entry(4)] });
    await fire(page, 'brevane-log-batch', { projectId: 'p', logs: [entry(4)] });
    await page.getByText('live 4').waitFor();
    expect(await page.getByText('live 4').count()).toBe(1);
    expect(
      await page.locator('[data-log-id]').evaluateAll((els) => els.map((e) => e.getAttribute('data-log-id'))),
    ).toEqual(['1', '2', '3', '4']);
    await expect
      .poll(async () => (await callsOf(page, 'get_log_count')).slice(before).length)
      .toBeGreaterThanOrEqual(2);
    await page.getByRole('toolbar', { name: 'Filter' }).getByText('4 logs').waitFor();
    await page.getByText('4 logs').first().waitFor();
    expect(await page.getByText('4 logs').count()).toBe(2);
    await page.close();
  });

  it('catalog events reload the right results without any user action', async () => {
    const page = await open('/project/p', { logs: { p: 0 } });
    await page.getByRole('heading', { name: 'Shop' }).waitFor();
    const newApp = project({ id: 'new-app', name: 'new-app' });
    await page.evaluate(
      ([projects, buckets]) => {
        window.__fake.answers.get_projects = projects;
        window.__fake.answers.get_buckets = buckets;
        window.__fake.calls.length = 0;
      },
      [[project(), newApp], [bucket('api')]],
    );
    await fire(page, 'brevane-new-project', { ...newApp, createdAt: '2025-01-31T14:05:09.123456+00:00' });
    await page.getByRole('navigation', { name: 'Projects and workspaces' }).getByText('new-app').waitFor();
    await fire(page, 'brevane-new-bucket', bucket('api'));
    await page.locator('[data-bucket="p:api"]').waitFor();
    await fire(page, 'brevane-new-bucket', bucket('api', { id: 'q:api', projectId: 'q' }));
    await fire(page, 'brevane-tags-updated', 'p');
    // The overview shows the project's tag values and bucket counts: both reload for its own project only.
    await expect
      .poll(async () => (await names(page)).sort())
      .toEqual(['get_bucket_log_counts', 'get_buckets', 'get_projects', 'get_tag_values']);
    expect(await callsOf(page, 'get_bucket_log_counts')).toEqual([{ projectId: 'p' }]);
    expect(await callsOf(page, 'get_tag_values')).toEqual([{ projectId: 'p' }]);
    await page.close();
  });
});
