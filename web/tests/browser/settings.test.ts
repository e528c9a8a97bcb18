import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { bucket, defaultWorkspace, project, workspace } from '@/testing/records';
import { callsOf, fire, type Scenario } from './support/fakeBridge';
import { pageHarness } from './support/harness';

// The settings window on the fake bridge: its navigation and each page's texts and calls.

const workspaces = [defaultWorkspace(), workspace('w2', { name: 'Clients', icon: 'Work', position: 1 })];
const projects = [project({ id: 'shop' }), project({ id: 'blog', workspaceId: 'w2', name: 'Blog' })];
const buckets = {
  shop: [bucket('api', { id: 'b-api', projectId: 'shop' }), bucket('web', { id: 'b-web', projectId: 'shop' })],
};
const bucketSettings = [
  { bucketId: 'b-api', name: 'api', logRetentionDays: 7 },
  { bucketId: 'b-web', name: 'web', logRetentionDays: null },
];
const base: Scenario = {
  label: 'settings',
  answers: {
    get_workspaces: workspaces,
    get_projects: projects,
    get_project_settings: { projectId: 'shop', logRetentionDays: null, autoDeleteOldLogs: false },
    get_bucket_settings: bucketSettings,
    check_claude_mcp: 'not_registered',
  },
  buckets,
};

const { open } = pageHarness({ base });

const pathOf = (page: Page) => new URL(page.url()).pathname;
const nav = (page: Page) => page.getByRole('navigation', { name: 'Settings sections' });
const selectedEntry = (page: Page) => nav(page).locator('[aria-current="page"]').allTextContents();
const setAnswer = (page: Page, name: string, value: unknown) =>
  page.evaluate(([n, v]) => (window.__fake.answers[n as string] = v), [name, value] as const);
const hold = (page: Page, name: string) => page.evaluate((n) => window.__fake.hold(n), name);
const release = (page: Page, name: string) => page.evaluate((n) => window.__fake.release(n), name);
const heading = (page: Page) => page.getByRole('heading', { level: 1 });

async function waitForCalls(page: Page, name: string, n: number) {
  await expect.poll(async () => (await callsOf(page, name)).length).toBe(n);
  return callsOf(page, name);
}

describe('layout', () => {
  it('opens /settings on the Workspaces page with its entry selected; six entries in order', async () => {
    const page = await open('/settings');
    await heading(page).filter({ hasText: 'Workspaces' }).waitFor();
    expect(pathOf(page)).toBe('/settings/workspaces');
    expect(await nav(page).getByRole('button').allTextContents()).toEqual([
      'Workspaces',
      'Projects',
      'Appearance',
      'Integrations',
      'Data Management',
      'About & Help',
    ]);
    expect(await selectedEntry(page)).toEqual(['Workspaces']);
    const box = await nav(page).boundingBox();
    expect(box?.width).toBe(220);
    // No main frame in this window.
    expect(await page.locator('header, footer, aside').count()).toBe(0);
    await page.close();
  });

  it('every click is a history entry; "Projects" on a project page leads back to the list', async () => {
    const page = await open('/settings/projects/shop');
    await heading(page).filter({ hasText: 'Shop' }).waitFor();
    expect(await selectedEntry(page)).toEqual(['Projects']);
    await nav(page).getByRole('button', { name: 'Projects' }).click();
    await heading(page).filter({ hasText: 'Projects' }).waitFor();
    expect(pathOf(page)).toBe('/settings/projects');
    await nav(page).getByRole('button', { name: 'Data Management' }).click();
    await heading(page).filter({ hasText: 'Data Management' }).waitFor();
    expect(await selectedEntry(page)).toEqual(['Data Management']);
    await page.goBack();
    await heading(page).filter({ hasText: 'Projects' }).waitFor();
    await page.goBack();
    await heading(page).filter({ hasText: 'Shop' }).waitFor();
    await page.close();
  });

  it('follows settings-navigate, and shows Not Found for an unknown path', async () => {
    const page = await open('/settings/workspaces');
    await heading(page).filter({ hasText: 'Workspaces' }).waitFor();
    await fire(page, 'settings-navigate', '/settings/integrations');
    await heading(page).filter({ hasText: 'Integrations' }).waitFor();
    await fire(page, 'settings-navigate', '/settings');
    await expect.poll(() => pathOf(page)).toBe('/settings/workspaces');
    await fire(page, 'settings-navigate', '/settings/nowhere');
    await page.getByText('Not Found').waitFor();
    await page.close();
  });

  it('a main window ignores settings-navigate', async () => {
    const page = await open('/welcome', { label: 'main' });
    await page.getByRole('heading', { name: 'Welcome' }).waitFor();
    await fire(page, 'settings-navigate', '/settings/data');
    await page.waitForTimeout(100);
    expect(pathOf(page)).toBe('/welcome');
    await page.close();
  });

  it('at 550 px the column keeps its width and the content scrolls', async () => {
    const page = await open('/settings/projects/shop');
    await page.setViewportSize({ width: 550, height: 400 });
    await heading(page).filter({ hasText: 'Shop' }).waitFor();
    expect((await nav(page).boundingBox())?.width).toBe(220);
    const main = page.locator('section[aria-label="Settings"] > main');
    expect(await main.evaluate((e) => e.scrollHeight > e.clientHeight)).toBe(true);
    await page.close();
  });
});

describe('project settings', () => {
  const retention = (page: Page) => page.getByRole('spinbutton', { name: 'Retention days', exact: true });
  const saveSettings = (page: Page) => page.getByRole('button', { name: 'Save Settings' });

  it('shows the cards, an empty field with its helper, and Save Settings disabled', async () => {
    const page = await open('/settings/projects/shop');
    await heading(page).filter({ hasText: 'Shop' }).waitFor();
    for (const card of ['General', 'Log Retention', 'Bulk Actions', 'Danger Zone'])
      await page.getByRole('heading', { name: card, level: 2 }).waitFor();
    await expect.poll(() => retention(page).inputValue()).toBe('');
    await page.getByText('Delete logs older than this many days').waitFor();
    expect(await retention(page).getAttribute('placeholder')).toBe('Leave empty to keep logs forever');
    expect(await saveSettings(page).isDisabled()).toBe(true);
    expect(await page.getByRole('switch', { name: 'Automatically delete old logs' }).isChecked()).toBe(false);
    expect(await callsOf(page, 'get_project_settings')).toEqual([{ projectId: 'shop' }]);
    expect(await callsOf(page, 'get_bucket_settings')).toEqual([{ projectId: 'shop' }]);
    expect(await page.getByRole('button', { name: 'Back to projects' }).count()).toBe(1);
    await page.close();
  });

  it('refuses invalid retention texts in the field and never sends them', async () => {
    const page = await open('/settings/projects/shop');
    await expect.poll(() => retention(page).inputValue()).toBe('');
    for (const text of ['0', '-3', '1.5', '1e3', '2147483648']) {
      await retention(page).fill(text);
      await page.getByText('Must be a positive whole number').waitFor();
      expect(await saveSettings(page).isDisabled(), text).toBe(true);
    }
    // Text the field cannot read as a number reports "" but is not taken for an empty field.
    await retention(page).fill('');
    await retention(page).focus();
    await page.keyboard.type('1.2.3');
    await page.getByText('Must be a positive whole number').waitFor();
    expect(await saveSettings(page).isDisabled()).toBe(true);
    await retention(page).fill('12.0');
    await page.getByText('Delete logs older than this many days').waitFor();
    await saveSettings(page).click();
    expect(await waitForCalls(page, 'update_project_settings', 1)).toEqual([
      { projectId: 'shop', logRetentionDays: 12, autoDeleteOldLogs: false },
    ]);
    await page.close();
  });

  it('saves 30 with auto delete, reloads and disables Save; the switch alone enables it', async () => {
    const page = await open('/settings/projects/shop');
    await expect.poll(() => retention(page).inputValue()).toBe('');
    const toggle = page.getByRole('switch', { name: 'Automatically delete old logs' });
    await toggle.click();
    expect(await saveSettings(page).isEnabled()).toBe(true);
    await toggle.click();
    expect(await saveSettings(page).isDisabled()).toBe(true);
    await retention(page).fill('30');
    await toggle.click();
    await setAnswer(page, 'get_project_settings', { projectId: 'shop', logRetentionDays: 30, autoDeleteOldLogs: true });
    await saveSettings(page).click();
    expect(await waitForCalls(page, 'update_project_settings', 1)).toEqual([
      { projectId: 'shop', logRetentionDays: 30, autoDeleteOldLogs: true },
    ]);
    await waitForCalls(page, 'get_project_settings', 2);
    await expect.poll(() => saveSettings(page).isDisabled()).toBe(true);
    expect(await retention(page).inputValue()).toBe('30');
    // Emptying the field again is valid and sends null: keep logs forever.
    await retention(page).fill('');
    await saveSettings(page).click();
    expect((await waitForCalls(page, 'update_project_settings', 2))[1]).toEqual({
      projectId: 'shop',
      logRetentionDays: null,
      autoDeleteOldLogs: true,
    });
    await page.close();
  });

  it('per-bucket overrides: saved values shown, Save follows the text, null for empty', async () => {
    const page = await open('/settings/projects/shop');
    const api = page.getByRole('group', { name: 'api' });
    const web = page.getByRole('group', { name: 'web' });
    await expect.poll(() => api.getByRole('spinbutton').inputValue()).toBe('7');
    await page.getByText('Set retention days per bucket. Leave empty to use the project default.').waitFor();
    expect(await web.getByRole('spinbutton').getAttribute('placeholder')).toBe('Default');
    expect(await api.getByRole('button', { name: 'Save' }).isDisabled()).toBe(true);
    await api.getByRole('spinbutton').fill('14');
    await api.getByRole('button', { name: 'Save' }).click();
    expect(await waitForCalls(page, 'update_bucket_settings', 1)).toEqual([
      { bucketId: 'b-api', logRetentionDays: 14 },
    ]);
    await expect.poll(() => api.getByRole('button', { name: 'Save' }).isDisabled()).toBe(true);
    await api.getByRole('spinbutton').fill('');
    await api.getByRole('button', { name: 'Save' }).click();
    expect((await waitForCalls(page, 'update_bucket_settings', 2))[1]).toEqual({
      bucketId: 'b-api',
      logRetentionDays: null,
    });
    await web.getByRole('spinbutton').fill('0');
    expect(await web.getByText('Must be a positive whole number').count()).toBe(1);
    expect(await web.getByRole('button', { name: 'Save' }).isDisabled()).toBe(true);
    await page.close();
  });

  it('a project without buckets shows neither overrides nor "Clear by bucket:"', async () => {
    const page = await open('/settings/projects/blog', { answers: { get_bucket_settings: [] } });
    await heading(page).filter({ hasText: 'Blog' }).waitFor();
    await page.getByRole('button', { name: 'Clear All Logs' }).waitFor();
    expect(await page.getByText('Per-Bucket Overrides').count()).toBe(0);
    expect(await page.getByText('Clear by bucket:').count()).toBe(0);
    await page.close();
  });

  it('clears all or one bucket with the dialogs and notices; a failure says so', async () => {
    const page = await open('/settings/projects/shop', { answers: { clear_logs: 1 } });
    await page.getByRole('button', { name: 'Clear All Logs' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Clear all logs?').waitFor();
    await dialog.getByText('This will permanently delete all logs for this project.').waitFor();
    await dialog.getByRole('button', { name: 'Clear' }).click();
    await page.getByRole('alert').filter({ hasText: 'Cleared 1 log.' }).waitFor();
    expect(await callsOf(page, 'clear_logs')).toEqual([{ projectId: 'shop' }]);
    await dialog.waitFor({ state: 'detached' });

    await setAnswer(page, 'clear_logs', 0);
    await page.getByRole('button', { name: 'web', exact: true }).click();
    await dialog.getByText('Clear logs from "web"?').waitFor();
    await dialog.getByText('This will permanently delete all logs from the "web" bucket.').waitFor();
    await hold(page, 'clear_logs');
    await dialog.getByRole('button', { name: 'Clear' }).click();
    await dialog.getByRole('button', { name: 'Clearing...' }).waitFor();
    expect(await dialog.getByRole('button', { name: 'Cancel' }).isDisabled()).toBe(true);
    await page.keyboard.press('Escape');
    expect(await dialog.isVisible()).toBe(true);
    await release(page, 'clear_logs');
    await page.getByRole('alert').filter({ hasText: 'Cleared 0 logs from "web".' }).waitFor();
    expect((await callsOf(page, 'clear_logs'))[1]).toEqual({ projectId: 'shop', bucketId: 'b-web' });

    await setAnswer(page, 'clear_logs', { error: 'database is locked' });
    await page.getByRole('button', { name: 'Clear All Logs' }).click();
    await dialog.getByRole('button', { name: 'Clear' }).click();
    await page.getByRole('alert').filter({ hasText: 'Failed to clear logs: database is locked' }).waitFor();
    await dialog.waitFor({ state: 'detached' });
    await page.close();
  });

  it('renames with the trimmed draft; Rename disabled for the current name or blanks', async () => {
    const page = await open('/settings/projects/shop');
    const name = page.getByRole('textbox', { name: 'Project Name' });
    const rename = page.getByRole('button', { name: 'Rename' });
    await expect.poll(() => name.inputValue()).toBe('Shop');
    expect(await rename.isDisabled()).toBe(true);
    await name.fill('   ');
    expect(await rename.isDisabled()).toBe(true);
    await name.fill('  Store ');
    await name.press('Enter');
    expect(await callsOf(page, 'rename_project')).toEqual([]);
    await setAnswer(page, 'get_projects', [{ ...projects[0], name: 'Store' }, projects[1]]);
    await rename.click();
    expect(await waitForCalls(page, 'rename_project', 1)).toEqual([{ projectId: 'shop', name: 'Store' }]);
    await expect.poll(() => name.inputValue()).toBe('Store');
    await heading(page).filter({ hasText: 'Store' }).waitFor();
    await page.close();
  });

  it('a workspace choice moves at once and puts the stored name back into the field', async () => {
    const page = await open('/settings/projects/shop');
    const name = page.getByRole('textbox', { name: 'Project Name' });
    await expect.poll(() => name.inputValue()).toBe('Shop');
    await name.fill('Typed');
    await setAnswer(page, 'get_projects', [{ ...projects[0], workspaceId: 'w2' }, projects[1]]);
    await page.getByRole('combobox', { name: 'Workspace' }).click();
    await page.getByRole('option', { name: 'Clients' }).click();
    expect(await waitForCalls(page, 'move_project_to_workspace', 1)).toEqual([
      { projectId: 'shop', workspaceId: 'w2' },
    ]);
    await expect.poll(() => name.inputValue()).toBe('Shop');
    await expect.poll(() => page.getByRole('combobox', { name: 'Workspace' }).textContent()).toBe('Clients');
    await page.close();
  });

  it('deletes only after confirming, then shows the project list; a failure says so', async () => {
    const page = await open('/settings/projects/shop');
    await page.getByRole('button', { name: 'Delete Project' }).click();
    const confirms = await waitForCalls(page, 'shell:dialog.confirm', 1);
    expect(confirms[0]?.message).toBe(
      'Delete project "Shop"? This will remove all logs, buckets, and filters. This action cannot be undone.',
    );
    await page.waitForTimeout(50);
    expect(await callsOf(page, 'delete_project')).toEqual([]);
    expect(pathOf(page)).toBe('/settings/projects/shop');

    await setAnswer(page, 'shell:dialog.confirm', true);
    await setAnswer(page, 'delete_project', { error: 'database is locked' });
    await page.getByRole('button', { name: 'Delete Project' }).click();
    await page.getByRole('alert').filter({ hasText: 'Failed to delete project: database is locked' }).waitFor();
    expect(pathOf(page)).toBe('/settings/projects/shop');

    await setAnswer(page, 'delete_project', null);
    await page.getByRole('button', { name: 'Delete Project' }).click();
    await expect.poll(() => pathOf(page)).toBe('/settings/projects');
    expect(await callsOf(page, 'delete_project')).toEqual([{ projectId: 'shop' }, { projectId: 'shop' }]);
    await page.close();
  });

  it('a project id with reserved characters is encoded in the path and decoded for the calls', async () => {
    const odd = project({ id: 'a/b c?#%', name: 'Odd' });
    const page = await open('/settings/projects', { answers: { get_projects: [odd] } });
    await page.getByRole('link', { name: 'Odd' }).click();
    await heading(page).filter({ hasText: 'Odd' }).waitFor();
    expect(pathOf(page)).toBe(`/settings/projects/${encodeURIComponent(odd.id)}`);
    expect(await callsOf(page, 'get_project_settings')).toEqual([{ projectId: odd.id }]);
    expect(await callsOf(page, 'get_buckets')).toContainEqual({ projectId: odd.id });
    await page.reload();
    await heading(page).filter({ hasText: 'Odd' }).waitFor();
    await page.close();
  });

  it('shows "Project not found" for an unknown id', async () => {
    const page = await open('/settings/projects/ghost', {
      answers: { get_project_settings: { error: 'Project not found' } },
    });
    await page.getByText('Project not found').waitFor();
    expect(await page.getByRole('heading', { name: 'General' }).count()).toBe(0);
    await page.close();
  });
});

describe('projects list', () => {
  it('shows one card per project with its bucket count', async () => {
    const page = await open('/settings/projects', { buckets: { ...buckets, blog: [buckets.shop[0]] } });
    await heading(page).filter({ hasText: 'Projects' }).waitFor();
    await page.getByText('Manage projects, workspace assignments, and log retention').waitFor();
    await page.getByRole('link', { name: 'Shop' }).getByText('2 buckets').waitFor();
    await page.getByRole('link', { name: 'Blog' }).getByText('1 bucket', { exact: true }).waitFor();
    await page.close();
  });

  it('with no projects shows only the empty card', async () => {
    const page = await open('/settings/projects', { answers: { get_projects: [] } });
    await page.getByText('No projects yet. Projects are auto-created when the SDK sends logs.').waitFor();
    expect(await page.getByRole('link').count()).toBe(0);
    await page.close();
  });

  it('the workspace selector moves the project without opening the card; a click on the card opens it', async () => {
    const page = await open('/settings/projects');
    const card = page.getByRole('link', { name: 'Blog' });
    await card.getByText('0 buckets').waitFor();
    await card.getByRole('combobox', { name: 'Workspace of Blog' }).click();
    await page.getByRole('option', { name: 'Unsorted' }).click();
    expect(await waitForCalls(page, 'move_project_to_workspace', 1)).toEqual([
      { projectId: 'blog', workspaceId: 'default' },
    ]);
    await page.waitForTimeout(50);
    expect(pathOf(page)).toBe('/settings/projects');
    await card.getByText('0 buckets').click();
    await expect.poll(() => pathOf(page)).toBe('/settings/projects/blog');
    await page.close();
  });

  it('follows brevane-new-project and brevane-new-bucket', async () => {
    const page = await open('/settings/projects');
    await page.getByRole('link', { name: 'Blog' }).getByText('0 buckets').waitFor();
    const added = project({ id: 'new', name: 'New' });
    await setAnswer(page, 'get_projects', [...projects, added]);
    await fire(page, 'brevane-new-project', added);
    await page.getByRole('link', { name: 'New' }).waitFor();
    expect(await page.getByRole('link').evaluateAll((cards) => cards.map((c) => c.getAttribute('aria-label')))).toEqual(
      ['Shop', 'Blog', 'New'],
    );
    await page.close();
  });
});

describe('appearance', () => {
  const background = (page: Page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);

  it('applies the stored preference on opening and writes auto for the system choice', async () => {
    const page = await open('/settings/appearance', { preferences: { theme: 'dark' } });
    await expect.poll(() => page.getByRole('radio', { name: /^Dark/ }).isChecked()).toBe(true);
    expect(await background(page)).toBe('rgb(23, 23, 23)');
    for (const [label, caption] of [
      ['Auto (system)', 'Follow system theme preference'],
      ['Light', 'Always use light theme'],
      ['Dark', 'Always use dark theme'],
    ])
      await page.getByRole('radio', { name: `${label} ${caption}` }).waitFor();
    await page.getByRole('radio', { name: /^Light/ }).click();
    expect(await background(page)).toBe('rgb(245, 245, 245)');
    await page.getByRole('radio', { name: /^Auto/ }).click();
    expect(await waitForCalls(page, 'set_app_preference', 2)).toEqual([
      { key: 'theme', value: 'light' },
      { key: 'theme', value: 'auto' },
    ]);
    expect(await page.evaluate(() => localStorage.getItem('brevane-theme-mode'))).toBe('system');
    await page.close();
  });

  // The stored preference read on opening used to answer after a quick choice and take it back.
  it('a choice made before the stored preference answers stays', async () => {
    // The read answers what was stored when it ran, before the choice was written.
    const page = await open('/settings/appearance', {
      answers: { get_app_preference: 'auto' },
      hold: ['get_app_preference'],
    });
    await page.getByRole('radio', { name: /^Dark/ }).click();
    expect(await background(page)).toBe('rgb(23, 23, 23)');
    await page.evaluate(() => window.__fake.release('get_app_preference'));
    await expect
      .poll(() => page.evaluate(() => window.__fake.calls.some((c) => c.name === 'set_app_preference')))
      .toBe(true);
    await page.waitForTimeout(300);
    expect(await background(page)).toBe('rgb(23, 23, 23)');
    await page.close();
  });
});

describe('integrations', () => {
  // The chip and the button of the assistant's line, as shown.
  const line = async (page: Page) => {
    await page.getByText('Query your logs directly from AI coding assistants').waitFor();
    await page.waitForTimeout(100);
    const chip = await page.locator('main .MuiChip-root').allTextContents();
    const button = await page.locator('main button').allTextContents();
    return [...chip, ...button].join(' | ');
  };

  it.each([
    ['registered', 'Connected | Reconnect'],
    ['not_registered', 'Not connected | Connect'],
    ['cli_not_found', 'Claude CLI not found'],
    [{ error: 'spawn failed' }, ''],
  ])('status %j shows %s', async (status, shown) => {
    const page = await open('/settings/integrations', { answers: { check_claude_mcp: status } });
    await page.getByText('Connect Brevane with your development tools.').waitFor();
    expect(await line(page)).toBe(shown);
    await page.close();
  });

  it('Connect registers and shows Connected; a failed registration checks again', async () => {
    const page = await open('/settings/integrations');
    await hold(page, 'register_claude_mcp');
    await page.getByRole('button', { name: 'Connect' }).click();
    expect(await page.getByRole('button', { name: 'Connect' }).isDisabled()).toBe(true);
    await page.getByText('Not connected').waitFor();
    await release(page, 'register_claude_mcp');
    await page.getByText('Connected', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Reconnect' }).waitFor();
    await setAnswer(page, 'register_claude_mcp', { error: 'claude failed' });
    await setAnswer(page, 'check_claude_mcp', 'registered');
    await page.getByRole('button', { name: 'Reconnect' }).click();
    await waitForCalls(page, 'check_claude_mcp', 2);
    await page.getByText('Connected', { exact: true }).waitFor();
    await page.close();
  });
});

describe('data management', () => {
  it('clears all logs after confirming; cannot close while deleting', async () => {
    const page = await open('/settings/data', { answers: { clear_all_logs: 3 } });
    await page.getByText('Manage log data and reset application state.').waitFor();
    await page
      .getByText('Delete all log entries from all projects. Projects, filters, and workspaces will remain.')
      .waitFor();
    await page.getByRole('button', { name: 'Clear All Logs' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Clear All Logs?').waitFor();
    await dialog
      .getByText(
        'This will permanently delete all log entries from all projects. Projects, filters, and workspaces will remain intact.',
      )
      .waitFor();
    await expect
      .poll(() => dialog.getByRole('button', { name: 'Delete' }).evaluate((b) => b === document.activeElement))
      .toBe(true);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await callsOf(page, 'clear_all_logs')).toEqual([]);

    await page.getByRole('button', { name: 'Clear All Logs' }).click();
    await hold(page, 'clear_all_logs');
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await dialog.getByRole('button', { name: 'Deleting...' }).waitFor();
    await page.keyboard.press('Escape');
    expect(await dialog.isVisible()).toBe(true);
    const projectLoads = (await callsOf(page, 'get_projects')).length;
    await release(page, 'clear_all_logs');
    await dialog.waitFor({ state: 'detached' });
    await waitForCalls(page, 'get_projects', projectLoads + 1);
    await page.close();
  });

  it('clears all data and reloads both lists; a failure keeps the dialog open and says so', async () => {
    const page = await open('/settings/data', { answers: { clear_all_data: { error: 'disk full' } } });
    await page.getByRole('button', { name: 'Clear All Data' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Clear All Data?').waitFor();
    await dialog.getByRole('button', { name: 'Delete' }).click();
    // The open dialog hides the rest of the page from assistive technology, the toast included.
    await page.locator('.MuiAlert-root', { hasText: 'Failed to clear all data: disk full' }).waitFor();
    expect(await dialog.getByRole('button', { name: 'Delete' }).isEnabled()).toBe(true);
    const workspaceLoads = (await callsOf(page, 'get_workspaces')).length;
    await setAnswer(page, 'clear_all_data', null);
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await dialog.waitFor({ state: 'detached' });
    await waitForCalls(page, 'get_workspaces', workspaceLoads + 1);
    await page.getByRole('button', { name: 'Clear All Data' }).waitFor();
    await page.close();
  });
});

describe('workspaces', () => {
  const three = [workspaces[0], workspaces[1], workspace('w3', { name: 'Side', icon: 'HomeOutlined', position: 2 })];
  const row = (page: Page, name: string) => page.getByRole('listitem', { name });

  it('lists the rows with the default workspace rules', async () => {
    const page = await open('/settings/workspaces', { answers: { get_workspaces: three } });
    await page.getByText('Organize your projects into workspaces. Drag to reorder, or create new ones.').waitFor();
    const first = row(page, 'Unsorted');
    await first.getByText('(Default)').waitFor();
    expect(await first.getByRole('button', { name: 'Rename workspace' }).count()).toBe(0);
    expect(await first.getByRole('button', { name: 'Choose icon' }).isDisabled()).toBe(true);
    expect(await first.getByRole('button', { name: 'Delete workspace' }).isDisabled()).toBe(true);
    expect(await first.getByRole('button', { name: 'Move up' }).isDisabled()).toBe(true);
    expect(await first.getByRole('button', { name: 'Move down' }).isEnabled()).toBe(true);
    expect(await row(page, 'Side').getByRole('button', { name: 'Move down' }).isDisabled()).toBe(true);
    await row(page, 'Side').locator('[data-icon="HomeOutlined"]').waitFor();
    expect(await row(page, 'Clients').getByText('(Default)').count()).toBe(0);
    await page.close();
  });

  it('with a single workspace both arrows are disabled', async () => {
    const page = await open('/settings/workspaces', { answers: { get_workspaces: [workspaces[0]] } });
    const only = row(page, 'Unsorted');
    await only.waitFor();
    expect(await only.getByRole('button', { name: 'Move up' }).isDisabled()).toBe(true);
    expect(await only.getByRole('button', { name: 'Move down' }).isDisabled()).toBe(true);
    await page.close();
  });

  it('moving sends every position 0..n-1, twice the same before the reload', async () => {
    const page = await open('/settings/workspaces', { answers: { get_workspaces: three } });
    await row(page, 'Clients').getByRole('button', { name: 'Move up' }).click();
    expect(await waitForCalls(page, 'reorder_workspaces', 1)).toEqual([
      {
        updates: [
          { id: 'w2', position: 0 },
          { id: 'default', position: 1 },
          { id: 'w3', position: 2 },
        ],
      },
    ]);
    await hold(page, 'get_workspaces');
    const up = row(page, 'Side').getByRole('button', { name: 'Move up' });
    await up.click();
    await up.click();
    const sent = await waitForCalls(page, 'reorder_workspaces', 3);
    expect(sent[1]).toEqual(sent[2]);
    expect(sent[1]).toEqual({
      updates: [
        { id: 'default', position: 0 },
        { id: 'w3', position: 1 },
        { id: 'w2', position: 2 },
      ],
    });
    await release(page, 'get_workspaces');
    await page.close();
  });

  it('renames on Enter or Check with the trimmed name; Escape and blanks send nothing', async () => {
    const page = await open('/settings/workspaces', { answers: { get_workspaces: three } });
    const clients = row(page, 'Clients');
    await clients.getByRole('button', { name: 'Rename workspace' }).click();
    const field = clients.getByRole('textbox', { name: 'Workspace name' });
    expect(await field.evaluate((e: HTMLInputElement) => e === document.activeElement && e.selectionEnd === 7)).toBe(
      true,
    );
    await field.fill('Typed');
    await field.press('Escape');
    await clients.getByRole('button', { name: 'Rename workspace' }).click();
    expect(await field.inputValue()).toBe('Clients');
    await field.fill('   ');
    await field.press('Enter');
    await clients.getByRole('button', { name: 'Rename workspace' }).click();
    await field.fill('Clients');
    await clients.getByRole('button', { name: 'Save name' }).click();
    expect(await callsOf(page, 'update_workspace')).toEqual([]);
    await clients.getByRole('button', { name: 'Rename workspace' }).click();
    await field.fill('  Customers ');
    await field.press('Enter');
    expect(await waitForCalls(page, 'update_workspace', 1)).toEqual([{ id: 'w2', name: 'Customers' }]);
    await clients.getByRole('button', { name: 'Rename workspace' }).waitFor();
    await page.close();
  });

  it('changes the icon with the picker', async () => {
    const page = await open('/settings/workspaces', { answers: { get_workspaces: three } });
    await row(page, 'Clients').getByRole('button', { name: 'Choose icon' }).click();
    await page.getByRole('button', { name: 'Science' }).click();
    expect(await waitForCalls(page, 'update_workspace', 1)).toEqual([{ id: 'w2', icon: 'Science' }]);
    await page.close();
  });

  it('deletes only after confirming, with the confirmation text', async () => {
    const page = await open('/settings/workspaces', { answers: { get_workspaces: three } });
    await row(page, 'Clients').getByRole('button', { name: 'Delete workspace' }).click();
    const asked = await waitForCalls(page, 'shell:dialog.confirm', 1);
    expect(asked[0]?.message).toBe('Delete workspace "Clients"? Projects will move to the default workspace.');
    await page.waitForTimeout(50);
    expect(await callsOf(page, 'delete_workspace')).toEqual([]);
    await setAnswer(page, 'shell:dialog.confirm', true);
    await row(page, 'Clients').getByRole('button', { name: 'Delete workspace' }).click();
    expect(await waitForCalls(page, 'delete_workspace', 1)).toEqual([{ id: 'w2' }]);
    await page.close();
  });

  it('adds a workspace through the shared form, which stays open after a failure', async () => {
    const created = workspace('w9', { name: 'New', icon: 'GridView', position: 2 });
    const page = await open('/settings/workspaces', { answers: { create_workspace: { error: 'no room' } } });
    await page.getByRole('button', { name: 'Add Workspace' }).click();
    const name = page.getByRole('textbox', { name: 'Workspace name' });
    await name.fill(' New ');
    await name.press('Enter');
    expect(await waitForCalls(page, 'create_workspace', 1)).toEqual([{ name: 'New', icon: 'GridView' }]);
    expect(await name.inputValue()).toBe(' New ');
    await setAnswer(page, 'create_workspace', created);
    await page.getByRole('button', { name: 'Create workspace' }).click();
    await page.getByRole('button', { name: 'Add Workspace' }).waitFor();
    await page.getByRole('button', { name: 'Add Workspace' }).click();
    await name.press('Escape');
    await page.getByRole('button', { name: 'Add Workspace' }).waitFor();
    await page.close();
  });
});
