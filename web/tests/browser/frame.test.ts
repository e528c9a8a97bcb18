import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { defaultWorkspace, filter, project } from '@/testing/records';
import { callsOf, calls, fire, type Scenario } from './support/fakeBridge';
import { pageHarness, type ColorScheme } from './support/harness';

const workspaces = [defaultWorkspace()];
const projects = [project()];
const filters = [filter('filter-1', 'All Logs')];
const newFilter = filter('filter-new', 'New Filter', 1);
const catalog = { get_workspaces: workspaces, get_projects: projects, get_filters: filters };

const pages = pageHarness({ base: { answers: catalog } });

async function open(path: string, scenario: Scenario = {}, colorScheme: ColorScheme = 'light'): Promise<Page> {
  const page = await pages.open(path, scenario, { colorScheme });
  await ready(page);
  return page;
}

// The dispatcher reads the zoom level in the same step in which it subscribes to menu actions.
async function ready(page: Page): Promise<void> {
  await expect.poll(() => callsOf(page, 'get_app_preference')).toContainEqual({ key: 'zoom_level' });
}

const names = async (page: Page) => (await calls(page)).map((c) => c.name);
const style = (page: Page, selector: string, property: string) =>
  page
    .locator(selector)
    .first()
    .evaluate((el, p) => getComputedStyle(el).getPropertyValue(p), property);
const box = async (page: Page, selector: string) => (await page.locator(selector).first().boundingBox())!;
const zoom = (page: Page) => page.evaluate(() => document.documentElement.style.zoom);
const storedZooms = async (page: Page) =>
  (await callsOf(page, 'set_app_preference')).filter((a) => a.key === 'zoom_level').map((a) => a.value);

async function menu(page: Page, id: string, times = 1): Promise<void> {
  for (let i = 0; i < times; i++) await fire(page, 'menu-action', id);
}

describe('main window frame', () => {
  it('shows the title bar, sidebar region and status bar with their texts and sizes on Linux', async () => {
    const page = await open('/');
    await page.getByText('Listening on :17655').waitFor();
    expect(await page.locator('header').getByText('Brevane', { exact: true }).count()).toBe(1);
    expect((await box(page, 'header img[alt="Brevane"]')).height).toBe(18);
    for (const name of ['Minimise', 'Maximise', 'Close']) {
      const button = await page.getByRole('button', { name, exact: true }).boundingBox();
      expect([button?.width, button?.height]).toEqual([36, 28]);
    }
    expect((await box(page, 'header')).height).toBe(36);
    expect((await box(page, 'footer')).height).toBe(24);
    expect((await box(page, 'aside[aria-label="Sidebar"]')).width).toBe(240);
    expect(await page.getByLabel('Log count').textContent()).toBe('0 logs');
    expect(await style(page, 'header', 'padding-left')).toBe('8px');
    await page.close();
  });

  it('leaves room for the system window buttons on macOS and draws none', async () => {
    const page = await open('/', { platform: 'macos' });
    await page.getByText('Listening on :17655').waitFor();
    await expect.poll(() => style(page, 'header', 'padding-left')).toBe('72px');
    expect(await page.getByRole('button', { name: 'Minimise' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Close' }).count()).toBe(0);
    await page.close();
  });

  it('window buttons and the drag regions reach the shell; the buttons start no drag', async () => {
    const page = await open('/');
    await page.getByText('Listening on :17655').waitFor();
    await page.getByRole('button', { name: 'Minimise' }).click();
    await page.getByRole('button', { name: 'Maximise' }).click();
    await page.getByRole('button', { name: 'Close' }).click();
    // The window operations of the buttons and regions (the theme is told to the shell at start as well).
    const windowCalls = async () =>
      (await names(page)).filter((n) => n.startsWith('shell:window.') && n !== 'shell:window.set_theme');
    await expect
      .poll(windowCalls)
      .toEqual(['shell:window.minimize', 'shell:window.toggle_maximize', 'shell:window.close']);

    await page
      .locator('header')
      .getByText('Brevane', { exact: true })
      .dispatchEvent('mousedown', { button: 0, detail: 1 });
    await page.mouse.move(600, 18);
    await page.mouse.down();
    await page.mouse.up();
    await page.locator('header').dblclick({ position: { x: 600, y: 18 } });
    await expect
      .poll(async () => (await windowCalls()).slice(3))
      .toEqual([
        'shell:window.start_dragging',
        'shell:window.start_dragging',
        'shell:window.start_dragging',
        'shell:window.toggle_maximize',
      ]);
    await page.close();
  });

  it("the status bar counts the selected project's logs with digit grouping and refreshes them", async () => {
    const page = await open('/project/p/filter-1', { logs: { p: 1234 } });
    await expect.poll(() => page.getByLabel('Log count').textContent()).toBe('1,234 logs');
    const countCalls = async () =>
      (await callsOf(page, 'get_log_count')).filter((a) => JSON.stringify(a) === '{"params":{"projectId":"p"}}').length;
    const before = await countCalls();
    await page.evaluate(() => (window.__fake.logs.p = 1240));
    await fire(page, 'brevane-log-batch', { projectId: 'p', logs: [] });
    await expect.poll(() => page.getByLabel('Log count').textContent()).toBe('1,240 logs');
    await menu(page, 'refresh-logs');
    await expect.poll(countCalls).toBeGreaterThanOrEqual(before + 2);
    await page.close();
  });

  it('the settings gear opens the settings window, or takes the open one back to its start', async () => {
    const page = await open('/');
    await page.getByRole('button', { name: 'Settings' }).click();
    await expect
      .poll(() => callsOf(page, 'shell:window.create'))
      .toEqual([
        {
          label: 'settings',
          path: '/settings',
          title: 'Settings',
          width: 750,
          height: 650,
          minWidth: 550,
          minHeight: 400,
        },
      ]);
    await page.evaluate(() => (window.__fake.answers['shell:window.find'] = true));
    await page.getByRole('button', { name: 'Settings' }).click();
    await expect
      .poll(async () => (await calls(page)).filter((c) => /^(emit:|shell:window\.focus)/.test(c.name)))
      .toEqual([
        { name: 'emit:settings-navigate', args: { payload: '/settings' } },
        { name: 'shell:window.focus', args: { label: 'settings' } },
      ]);
    await page.close();
  });

  it('"Toggle Sidebar" hides the sidebar region and gives the content the whole width, then restores it', async () => {
    const page = await open('/');
    await page.locator('aside[aria-label="Sidebar"]').waitFor();
    await menu(page, 'toggle-sidebar');
    await page.locator('aside[aria-label="Sidebar"]').waitFor({ state: 'detached' });
    expect((await box(page, 'main')).width).toBe(1200);
    await menu(page, 'toggle-sidebar');
    expect((await box(page, 'aside[aria-label="Sidebar"]')).width).toBe(240);
    expect((await box(page, 'main')).width).toBe(960);
    await page.close();
  });

  it('settings and inspector windows show no frame', async () => {
    for (const [label, path, heading] of [
      ['settings', '/settings/data', 'Data Management'],
      ['inspector-42', '/inspector/42', 'Log not found'],
    ]) {
      const page = await open(path!, { label });
      await page.getByText(heading!, { exact: true }).first().waitFor();
      expect(await page.locator('header, footer, aside').count()).toBe(0);
      await page.close();
    }
  });
});

describe('colours', () => {
  const schemes = {
    light: {
      background: 'rgb(245, 245, 245)',
      paper: 'rgb(250, 250, 250)',
      text: 'rgb(23, 23, 23)',
      divider: 'rgb(229, 229, 229)',
    },
    dark: {
      background: 'rgb(23, 23, 23)',
      paper: 'rgb(38, 38, 38)',
      text: 'rgb(250, 250, 250)',
      divider: 'rgb(64, 64, 64)',
    },
  };

  async function expectScheme(page: Page, scheme: keyof typeof schemes): Promise<void> {
    const c = schemes[scheme];
    await expect.poll(() => style(page, 'body', 'background-color')).toBe(c.background);
    expect(await style(page, 'body', 'color')).toBe(c.text);
    expect(await style(page, 'header', 'background-color')).toBe(c.paper);
    expect(await style(page, 'header', 'border-bottom-color')).toBe(c.divider);
    expect(await style(page, 'footer', 'background-color')).toBe(c.paper);
    expect(await style(page, 'aside', 'background-color')).toBe(c.paper);
    expect(await style(page, 'aside', 'border-right-color')).toBe(c.divider);
  }

  it('follow the system appearance at once when nothing is chosen', async () => {
    const page = await open('/', {}, 'dark');
    await page.getByText('Listening on :17655').waitFor();
    await expectScheme(page, 'dark');
    await page.emulateMedia({ colorScheme: 'light' });
    await expectScheme(page, 'light');
    expect(await page.evaluate(() => getComputedStyle(document.body).userSelect)).toBe('none');
    await page.close();
  });

  it('a mode written by another window is followed without a reload, whatever the system prefers', async () => {
    const page = await open('/', {}, 'light');
    const other = await open('/settings/appearance', { label: 'settings' }, 'light');
    await page.getByText('Listening on :17655').waitFor();
    await expectScheme(page, 'light');
    await other.evaluate(() => localStorage.setItem('brevane-theme-mode', 'dark'));
    await expectScheme(page, 'dark');
    const reopened = await open('/', {}, 'light');
    await reopened.getByText('Listening on :17655').waitFor();
    await expectScheme(reopened, 'dark');
    await other.evaluate(() => localStorage.setItem('brevane-theme-mode', 'system'));
    await expectScheme(page, 'light');
    for (const p of [page, other, reopened]) await p.close();
  });

  it('tell the shell the mode, so that its menu bar is drawn in the same theme', async () => {
    const page = await open('/', {}, 'dark');
    const other = await open('/settings/appearance', { label: 'settings' }, 'dark');
    const asked = () => callsOf(page, 'shell:window.set_theme');
    // Following the system: the shell keeps the system's own setting, whatever the page resolved.
    await expect.poll(asked).toEqual([{ theme: null }]);
    await other.evaluate(() => localStorage.setItem('brevane-theme-mode', 'dark'));
    await expect.poll(asked).toEqual([{ theme: null }, { theme: 'dark' }]);
    await other.evaluate(() => localStorage.setItem('brevane-theme-mode', 'light'));
    await expect.poll(asked).toEqual([{ theme: null }, { theme: 'dark' }, { theme: 'light' }]);
    await other.evaluate(() => localStorage.setItem('brevane-theme-mode', 'system'));
    await expect.poll(asked).toEqual([{ theme: null }, { theme: 'dark' }, { theme: 'light' }, { theme: null }]);
    for (const p of [page, other]) await p.close();
  });
});

describe('zoom', () => {
  it('steps by 0.1 between 0.5 and 2, applies each step and stores it', async () => {
    const page = await open('/');
    await page.getByText('Listening on :17655').waitFor();
    expect(await zoom(page)).toBe('');
    await menu(page, 'zoom-in');
    await expect.poll(() => zoom(page)).toBe('1.1');
    expect(await storedZooms(page)).toEqual(['1.1']);
    await menu(page, 'zoom-in', 11);
    expect(await zoom(page)).toBe('2');
    expect((await storedZooms(page)).slice(-3)).toEqual(['2', '2', '2']);
    await menu(page, 'zoom-reset');
    expect(await zoom(page)).toBe('1');
    await menu(page, 'zoom-out', 7);
    expect(await zoom(page)).toBe('0.5');
    // Each step adds to the factor read back from the page, unrounded.
    const steps = ['1', '0.9', '0.8', String(0.8 - 0.1), '0.6', '0.5', '0.5', '0.5'];
    expect((await storedZooms(page)).slice(-8)).toEqual(steps);
    expect((await box(page, 'footer')).y + 24 * 0.5).toBeCloseTo(800, 0);
    await page.close();
  });

  it('applies a stored level unchecked at start, and the next step brings it back into range', async () => {
    const page = await open('/', { preferences: { zoom_level: '3' } });
    await expect.poll(() => zoom(page)).toBe('3');
    await menu(page, 'zoom-in');
    await expect.poll(() => zoom(page)).toBe('2');
    expect(await storedZooms(page)).toEqual(['2']);
    await page.close();
  });

  it('a detached window follows the stored level and the zoom steps too', async () => {
    const page = await open('/settings/data', { label: 'settings', preferences: { zoom_level: '1.5' } });
    await expect.poll(() => zoom(page)).toBe('1.5');
    await menu(page, 'zoom-out');
    await expect.poll(() => zoom(page)).toBe('1.4');
    await page.close();
  });
});

describe('menu actions', () => {
  it('"New Filter" creates a filter in the shown project and opens it', async () => {
    const page = await open('/project/p/filter-1', { answers: { create_filter: newFilter } });
    await page.getByRole('heading', { name: 'All Logs' }).waitFor();
    await menu(page, 'new-filter');
    await expect.poll(() => new URL(page.url()).pathname).toBe('/project/p/filter-new');
    expect(new URL(page.url()).search).toBe('');
    expect(await callsOf(page, 'create_filter')).toEqual([
      { projectId: 'p', parentId: null, filterType: 'filter', name: 'New Filter' },
    ]);
    await menu(page, 'nav-back');
    await expect.poll(() => new URL(page.url()).pathname).toBe('/project/p/filter-1');
    await menu(page, 'nav-forward');
    await expect.poll(() => new URL(page.url()).pathname).toBe('/project/p/filter-new');
    await page.close();
  });

  it('level toggles stay unsaved until "Save Filter" writes them', async () => {
    const page = await open('/project/p/filter-1');
    await page.getByRole('heading', { name: 'All Logs' }).waitFor();
    await menu(page, 'save-filter');
    await menu(page, 'level-debug');
    await menu(page, 'level-fatal');
    await menu(page, 'level-debug');
    await menu(page, 'save-filter');
    await expect
      .poll(() => callsOf(page, 'update_filter'))
      .toEqual([{ id: 'filter-1', filterConfig: { tags: { log_level: ['info', 'warn', 'error', 'debug'] } } }]);
    await page.close();
  });

  it('"Project Data…" opens the settings of the shown project, its id encoded, or the data page', async () => {
    const page = await open('/welcome');
    await page.getByText('Listening on :17655').waitFor();
    await menu(page, 'data-management');
    await expect
      .poll(async () => (await callsOf(page, 'shell:window.create')).map((a) => a.path))
      .toEqual(['/settings/data']);
    await page.goto(`${pages.origin}/project/${encodeURIComponent('a/b')}/filter-1`);
    await ready(page);
    await page.getByRole('heading').first().waitFor();
    await menu(page, 'data-management');
    await expect
      .poll(async () => (await callsOf(page, 'shell:window.create')).map((a) => a.path))
      .toEqual(['/settings/projects/a%2Fb']);
    await page.close();
  });

  it('"Documentation" asks for a new browsing window at the documentation site', async () => {
    const page = await open('/');
    await page.getByText('Listening on :17655').waitFor();
    await pages.context.route('https://brevane.dev/**', (route) => route.fulfill({ body: 'docs' }));
    const popup = pages.context.waitForEvent('page');
    await menu(page, 'open-docs');
    const docs = await popup;
    expect(docs.url()).toBe('https://brevane.dev/docs');
    await docs.close();
    await pages.context.unroute('https://brevane.dev/**');
    await page.close();
  });

  it('ignores ids it does not know and those the shell sends as events of their own', async () => {
    const page = await open('/');
    await page.getByText('Listening on :17655').waitFor();
    const before = (await calls(page)).length;
    for (const id of ['no-such-item', 'settings', 'new-window', 'copy-selected', 'scroll-top']) await menu(page, id);
    await page.waitForTimeout(50);
    expect((await calls(page)).length).toBe(before);
    await page.close();
  });
});
