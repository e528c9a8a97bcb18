import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { callsOf, type Scenario } from './support/fakeBridge';
import { collectErrors, pageHarness } from './support/harness';

const appInfo = { version: '0.2.0', osType: 'linux', osVersion: 'x86_64' };
const offer = {
  rid: 4,
  available: true,
  currentVersion: '0.2.0',
  version: '0.3.0',
  date: '2026-12-01T00:00:00Z',
  body: 'Notes',
  rawJson: { url: 'https://example.com/b.gz', signature: 's' },
};
const catalog = { get_workspaces: [], get_projects: [], get_app_info: appInfo };

const pages = pageHarness({ base: { label: 'settings', answers: catalog } });

interface Opened {
  page: Page;
  errors: string[];
}

async function open(answers: Record<string, unknown>, scenario: Scenario = {}): Promise<Opened> {
  const errors: string[] = [];
  const page = await pages.open(
    '/settings/about',
    { ...scenario, answers },
    { prepare: (p) => collectErrors(p, errors) },
  );
  await page.getByRole('heading', { name: 'About & Help' }).waitFor();
  return { page, errors };
}

const chips = (page: Page) => page.locator('.MuiChip-root');
const setAnswer = (page: Page, name: string, value: unknown) =>
  page.evaluate(([n, v]) => void (window.__fake.answers[n as string] = v), [name, value] as const);

describe('About page', () => {
  it('shows the version, "Up to date", the platform, the links and the closing line', async () => {
    const { page, errors } = await open({ 'shell:updater.check': null });
    await page.getByText('Up to date').waitFor();
    expect(await page.getByText('Version:').textContent()).toBe('Version: 0.2.0');
    expect(await page.getByText('Platform:').textContent()).toBe('Platform: linux (x86_64)');
    expect(await page.locator('b', { hasText: '0.2.0' }).count()).toBe(1);
    expect(await chips(page).count()).toBe(1);
    expect(await chips(page).evaluate((el) => el.className)).toMatch(/MuiChip-colorDefault/);
    await page.getByText('Links', { exact: true }).waitFor();
    await page.getByText('Brevane is a desktop log viewer for developers.').waitFor();
    expect(await callsOf(page, 'shell:updater.check')).toEqual([{}]);
    expect(await callsOf(page, 'get_app_info')).toEqual([{}]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('offers the update, installs it by its handle and keeps "Updating…" after success', async () => {
    const { page, errors } = await open({ 'shell:updater.check': offer });
    const chip = page.getByRole('button', { name: 'v0.3.0 available' });
    await chip.waitFor();
    expect(await chip.evaluate((el) => el.className)).toMatch(/MuiChip-colorSuccess/);
    expect(await chip.evaluate((el) => el.className)).toMatch(/MuiChip-outlined/);
    await chip.click();
    await page.getByText('Updating…').waitFor();
    await expect.poll(() => callsOf(page, 'shell:updater.download_and_install')).toEqual([{ rid: 4 }]);
    // Well after the install answered, the chip still reads "Updating…", disabled.
    await page.waitForTimeout(200);
    const updating = chips(page);
    expect(await updating.textContent()).toBe('Updating…');
    expect(await updating.evaluate((el) => el.className)).toMatch(/Mui-disabled/);
    await updating.click({ force: true });
    expect(await callsOf(page, 'shell:updater.download_and_install')).toHaveLength(1);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('a failed installation reports on the console and offers the update again', async () => {
    const { page, errors } = await open({
      'shell:updater.check': offer,
      'shell:updater.download_and_install': { error: 'the signature does not match the downloaded file' },
    });
    await page.getByRole('button', { name: 'v0.3.0 available' }).click();
    await expect
      .poll(() => errors)
      .toEqual(['Failed to install update: the signature does not match the downloaded file']);
    await setAnswer(page, 'shell:updater.download_and_install', null);
    await page.getByRole('button', { name: 'v0.3.0 available' }).click();
    await page.getByText('Updating…').waitFor();
    expect(await callsOf(page, 'shell:updater.download_and_install')).toEqual([{ rid: 4 }, { rid: 4 }]);
    await page.close();
  });

  it('a failed check shows no chip and reports nothing; it is not retried', async () => {
    const { page, errors } = await open({
      'shell:updater.check': { error: 'cannot fetch https://example.com/latest.json: Could not resolve host' },
    });
    await page.getByText('Version:').waitFor();
    await page.waitForTimeout(1500);
    expect(await chips(page).count()).toBe(0);
    expect(await callsOf(page, 'shell:updater.check')).toHaveLength(1);
    expect(errors).toEqual([]);
    await page.close();
  });

  it('without app information shows no version block, but the links and the closing line', async () => {
    const { page, errors } = await open({ get_app_info: { error: 'boom' }, 'shell:updater.check': offer });
    await page.getByText('Brevane is a desktop log viewer for developers.').waitFor();
    await expect.poll(() => errors).toEqual(['Failed to load app info: boom']);
    expect(await page.getByText('Version:').count()).toBe(0);
    expect(await chips(page).count()).toBe(0);
    await page.getByRole('button', { name: 'GitHub Repository' }).waitFor();
    await page.close();
  });

  it('opens the two links through the URL opener and reports a failure on the console', async () => {
    const { page, errors } = await open({ 'shell:updater.check': null });
    await page.getByRole('button', { name: 'GitHub Repository' }).click();
    await page.getByRole('button', { name: 'Documentation' }).click();
    await expect
      .poll(() => callsOf(page, 'shell:opener.open_url'))
      .toEqual([{ url: 'https://github.com/brevane-app/brevane' }, { url: 'https://brevane.dev/docs' }]);
    await setAnswer(page, 'shell:opener.open_url', { error: 'no handler' });
    await page.getByRole('button', { name: 'Documentation' }).click();
    await expect.poll(() => errors).toEqual(['Failed to open link: no handler']);
    await page.close();
  });

  it('leaving and coming back within the hour reuses the answer', async () => {
    const { page } = await open({ 'shell:updater.check': null });
    await page.getByText('Up to date').waitFor();
    await page.evaluate(() => {
      history.pushState({}, '', '/settings/data');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await page.getByRole('heading', { name: 'About & Help' }).waitFor({ state: 'detached' });
    await page.evaluate(() => history.back());
    await page.getByText('Up to date').waitFor();
    expect(await callsOf(page, 'shell:updater.check')).toHaveLength(1);
    await page.close();
  });
});
