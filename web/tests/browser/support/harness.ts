import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { launchBrowser, type Browser } from './browser';
import { withFakeBridge, type Scenario } from './fakeBridge';
import { serveDist, type StaticServer } from './server';

// One Chromium and one static server for a whole test file, and pages opened on the fake bridge.

export type ColorScheme = 'light' | 'dark';

export interface OpenOptions {
  colorScheme?: ColorScheme;
  /** Runs on the new page before the bridge is installed: listeners, init scripts, the clock. */
  prepare?: (page: Page) => unknown;
}

export interface PageHarness {
  /** The static server's origin; valid once the file's tests run. */
  readonly origin: string;
  readonly context: BrowserContext;
  /** A new page on the fake bridge at `path`; `scenario` adds to the file's base, its answers to the base's. */
  open(path: string, scenario?: Scenario, options?: OpenOptions): Promise<Page>;
}

export interface HarnessOptions {
  /** The built page to serve, read when the file starts (the real page by default). */
  dist?: () => string;
  /** What every page's scenario starts from. */
  base?: Scenario;
}

const builtPage = join(import.meta.dirname, '..', '..', '..', 'dist');

// Registers the hooks of the file (or describe block) it is called in.
export function pageHarness({ dist = () => builtPage, base = {} }: HarnessOptions = {}): PageHarness {
  let browser: Browser | undefined;
  let server: StaticServer | undefined;

  beforeAll(async () => {
    server = await serveDist(dist());
    browser = await launchBrowser();
  });

  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });

  const started = () => {
    if (!browser || !server) throw new Error('the browser and the server start in beforeAll');
    return { browser, server };
  };

  return {
    get origin() {
      return started().server.origin;
    },
    get context() {
      return started().browser.context;
    },
    open: async (path, scenario = {}, { colorScheme = 'light', prepare } = {}) => {
      const { browser, server } = started();
      const page = await browser.context.newPage();
      page.on('pageerror', (e) => console.error('page error:', e.message));
      await prepare?.(page);
      await page.emulateMedia({ colorScheme });
      await withFakeBridge(page, { ...base, ...scenario, answers: { ...base.answers, ...scenario.answers } });
      await page.goto(server.origin + path);
      return page;
    },
  };
}

/** From now on adds the page's uncaught errors and console errors (and warnings, when asked) to `into`. */
export function collectErrors(page: Page, into: string[], { warnings = false } = {}): void {
  page.on('pageerror', (e) => into.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' || (warnings && m.type() === 'warning')) into.push(m.text());
  });
}

/** Screenshots for a look by eye, kept in `dir` when it is set (from an environment variable) and skipped otherwise. */
export function screenshots(dir: string | undefined, options: { fullPage?: boolean } = {}) {
  return async (page: Page, name: string): Promise<void> => {
    if (!dir) return;
    mkdirSync(dir, { recursive: true });
    await page.screenshot({ path: join(dir, name), ...options });
  };
}
