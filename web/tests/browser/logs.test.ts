import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, type Browser } from './support/browser';
import { callsOf, fire, withFakeBridge, type Scenario } from './support/fakeBridge';
import { serveDist, type StaticServer } from './support/server';

const dist = join(import.meta.dirname, '..', '..', 'dist');
const shots = process.env.SHOTS;

const workspaces = [
  { id: 'default', name: 'Unsorted', icon: 'inbox', position: 0, isDefault: true, createdAt: '2025-01-31 14:05:09' },
];
const projects = [{ id: 'p', workspaceId: 'default', name: 'Shop', createdAt: '2025-01-31 14:05:09' }];
const filter = (id: string, name: string, filterConfig: unknown = null, position = 1) => ({
  id,
  projectId: 'p',
  parentId: null,
  type: 'filter',
  name,
  filterConfig,
  position,
});
const filters = [filter('all', 'All Logs', null, 0), filter('errors', 'Errors', { tags: { log_level: ['error'] } })];
const catalog = { get_workspaces: workspaces, get_projects: projects, get_filters: filters };

let browser: Browser;
let server: StaticServer;

beforeAll(async () => {
  server = await serveDist(dist);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function open(path: string, scenario: Scenario = {}, colorScheme: 'light' | 'dark' = 'light'): Promise<Page> {
  const page = await browser.context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.emulateMedia({ colorScheme });
  await withFakeBridge(page, { ...scenario, answers: { ...catalog, ...scenario.answers } });
  await page.goto(server.origin + path);
  return page;
}

const entry = (id: number, o: Record<string, unknown> = {}) => ({
  id,
  projectId: 'p',
  bucket: 'api',
  level: 'info',
  message: `live ${id}`,
  context: null,
  tags: null,
  timestamp: 1700000000000 + id,
  traceId: null,
  userId: null,
  sessionId: null,
  env: null,
  appName: null,
  appVersion: null,
  ...o,
});

const rowIds = (page: Page) =>
  page.locator('tr[data-log-id]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-log-id'))));

describe('filter page states', () => {
  it('shows the table of the open filter, following its end', async () => {
    const page = await open('/project/p/all', { logs: { p: 300 } });
    await page.locator('tr[data-log-id="300"]').waitFor();
    const ids = await rowIds(page);
    expect(ids.length).toBeLessThan(150);
    expect(ids.at(-1)).toBe(300);
    if (shots) await page.screenshot({ path: `${shots}/logs-light.png` });
    await page.close();
  });
});
