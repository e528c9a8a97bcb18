import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { buildFrameFixture, type FixtureBuild } from './fixtures/build';
import { callsOf, fire } from './support/fakeBridge';
import { pageHarness, type ColorScheme } from './support/harness';

// The toast stack, the error boundary and the context-menu bridge on a page of their own, built like the
// real page: no view of the interface raises a toast or a context menu yet.

let fixture: FixtureBuild;

beforeAll(async () => {
  fixture = await buildFrameFixture();
});
afterAll(() => fixture?.remove());

// Hooks registered after the fixture's: the server starts on the built fixture and stops before it is removed.
const pages = pageHarness({ dist: () => fixture.dist });

// With `clock`, the page's time moves only when the test moves it (runFor), however slow the machine: the
// clock stops a minute ahead once the page is up, before any toast is raised. The clock belongs to the
// browser context that every page shares, so it runs on again after the test.
let clockPaused = false;
afterEach(async () => {
  if (clockPaused) await pages.context.clock.resume();
  clockPaused = false;
});

async function open(colorScheme: ColorScheme = 'light', clock = false): Promise<Page> {
  const page = await pages.open('/', {}, { colorScheme, prepare: (p) => clock && p.clock.install() });
  await page.getByText('The view').waitFor();
  if (clock) {
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 60_000);
    clockPaused = true;
  }
  return page;
}

const toasts = (page: Page) => page.getByRole('alert').filter({ hasNot: page.getByText('Something went wrong') });
const messages = (page: Page) => toasts(page).allTextContents();
const raise = (page: Page, severity: 'success' | 'error' | 'info' | 'warning', message: string) =>
  page.evaluate(([s, m]) => window.fixture.toast[s as 'info'](m as string), [severity, message]);

describe('toasts', () => {
  it('stand in a column at the bottom right, oldest on top, and each leaves 4 s after it was added', async () => {
    const page = await open('light', true);
    await raise(page, 'success', 'First');
    await page.clock.runFor(1000);
    await raise(page, 'info', 'Second');
    await page.clock.runFor(1000);
    await raise(page, 'warning', 'Third');
    await expect.poll(() => messages(page)).toEqual(['First', 'Second', 'Third']);
    const boxes = await Promise.all([0, 1, 2].map(async (i) => (await toasts(page).nth(i).boundingBox())!));
    expect(boxes[1]!.y - (boxes[0]!.y + boxes[0]!.height)).toBe(8);
    expect(1200 - (boxes[2]!.x + boxes[2]!.width)).toBe(16);
    expect(800 - (boxes[2]!.y + boxes[2]!.height)).toBe(16);
    const stack = page.getByTestId('toast-stack');
    expect(await stack.evaluate((el) => [getComputedStyle(el).zIndex, getComputedStyle(el).maxWidth])).toEqual([
      '2000',
      '400px',
    ]);

    await page.clock.runFor(2000);
    await expect.poll(() => messages(page)).toEqual(['Second', 'Third']);
    await page.clock.runFor(1000);
    await expect.poll(() => messages(page)).toEqual(['Third']);
    await page.clock.runFor(1000);
    await expect.poll(() => messages(page)).toEqual([]);
    await page.close();
  });

  it('pause while hovered and leave 2 s after the pointer goes', async () => {
    const page = await open('light', true);
    await raise(page, 'info', 'Hover me');
    await toasts(page).first().hover();
    await page.clock.runFor(10000);
    expect(await messages(page)).toEqual(['Hover me']);
    await page.mouse.move(600, 10);
    await page.clock.runFor(1900);
    expect(await messages(page)).toEqual(['Hover me']);
    await page.clock.runFor(200);
    await expect.poll(() => messages(page)).toEqual([]);
    await page.close();
  });

  it('pause while the window is inactive and leave 2 s after it is active again', async () => {
    const page = await open('light', true);
    await raise(page, 'info', 'Inactive');
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.clock.runFor(10000);
    expect(await messages(page)).toEqual(['Inactive']);
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await page.clock.runFor(1900);
    expect(await messages(page)).toEqual(['Inactive']);
    await page.clock.runFor(200);
    await expect.poll(() => messages(page)).toEqual([]);
    await page.close();
  });

  it('go at once by their close button, by Escape (all of them) and by a click outside them', async () => {
    const page = await open();
    await raise(page, 'error', 'A');
    await raise(page, 'error', 'B');
    await toasts(page).getByText('A').click();
    await expect.poll(() => messages(page)).toEqual(['A']);
    await toasts(page).first().getByRole('button', { name: 'Close' }).hover();
    await page.getByRole('tooltip', { name: 'Close' }).waitFor();
    await toasts(page).first().getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => messages(page)).toEqual([]);
    await raise(page, 'info', 'C');
    await raise(page, 'info', 'D');
    await page.keyboard.press('Escape');
    await expect.poll(() => messages(page)).toEqual([]);
    await raise(page, 'info', 'E');
    await page.getByText('Selectable text').click();
    await expect.poll(() => messages(page)).toEqual([]);
    await page.close();
  });

  it.each([
    ['light', 'success', 'rgb(46, 125, 50)', 'rgb(255, 255, 255)'],
    ['light', 'warning', 'rgb(237, 108, 2)', 'rgb(255, 255, 255)'],
    ['dark', 'error', 'rgb(211, 47, 47)', 'rgb(255, 255, 255)'],
    ['dark', 'warning', 'rgb(245, 124, 0)', 'rgba(0, 0, 0, 0.87)'],
    ['dark', 'info', 'rgb(2, 136, 209)', 'rgba(0, 0, 0, 0.87)'],
  ] as const)(
    'in the %s scheme a %s toast is filled with %s and written in %s',
    async (scheme, severity, fill, text) => {
      const page = await open(scheme);
      await raise(page, severity, 'Coloured');
      const alert = toasts(page).first();
      await alert.waitFor();
      expect(await alert.evaluate((el) => [getComputedStyle(el).backgroundColor, getComputedStyle(el).color])).toEqual([
        fill,
        text,
      ]);
      await page.close();
    },
  );
});

describe('error boundary', () => {
  const panel = (page: Page) => page.getByRole('alert').filter({ hasText: 'Something went wrong' });

  it('turns a failing view into the error panel, with details and a reload that renders again', async () => {
    const page = await open();
    const logged: string[] = [];
    page.on('console', (m) => m.type() === 'error' && logged.push(m.text()));
    await page.evaluate(() => window.fixture.fail('error'));
    await panel(page).waitFor();
    expect(await panel(page).getByText('An unexpected error occurred. You can try reloading this view.').count()).toBe(
      1,
    );
    expect(logged).toHaveLength(1);
    expect(logged[0]).toMatch(/^ErrorBoundary caught: Error: view exploded/);

    await page.getByRole('button', { name: 'Show details' }).click();
    const details = panel(page).locator('pre');
    expect(await details.textContent()).toContain('view exploded');
    expect(await details.textContent()).toContain('at ');
    await page.getByRole('button', { name: 'Hide details' }).click();
    expect(await details.count()).toBe(0);

    await page.getByRole('button', { name: 'Reload' }).click();
    await panel(page).waitFor();
    await page.evaluate(() => window.fixture.fail('none'));
    expect(await panel(page).count()).toBe(1);
    await page.getByRole('button', { name: 'Reload' }).click();
    await page.getByText('The view').waitFor();
    await page.close();
  });

  it('shows the message of an error without a stack trace', async () => {
    const page = await open();
    await page.evaluate(() => window.fixture.fail('no-stack'));
    await page.getByRole('button', { name: 'Show details' }).click();
    expect(await panel(page).locator('pre').textContent()).toBe('no stack here');
    await page.close();
  });
});

describe('context-menu bridge', () => {
  it('numbers the items, shows them at the pointer and runs only the picked item, once', async () => {
    const page = await open();
    const target = page.getByRole('button', { name: 'Menu target' });
    const at = (await target.boundingBox())!;
    await target.click({ button: 'right', position: { x: 5, y: 6 } });
    await expect.poll(async () => (await callsOf(page, 'show_context_menu')).length).toBe(1);
    const [shown] = await callsOf(page, 'show_context_menu');
    expect(shown).toEqual({
      items: [
        { isSeparator: true },
        { id: 'ctx-0', label: 'Duplicate', disabled: false },
        { id: 'ctx-1', label: 'Rename', disabled: true },
        { isSeparator: true },
        { id: 'ctx-2', label: 'Delete', disabled: false },
      ],
      x: expect.any(Number),
      y: expect.any(Number),
    });
    // The pointer's position in the page, as the event reports it (whole pixels here).
    expect(Math.abs((shown!.x as number) - (at.x + 5))).toBeLessThanOrEqual(1);
    expect(Math.abs((shown!.y as number) - (at.y + 6))).toBeLessThanOrEqual(1);
    await fire(page, 'context-menu-action', 'ctx-2');
    await fire(page, 'context-menu-action', 'ctx-2');
    await fire(page, 'context-menu-action', 'ctx-0');
    expect(await page.evaluate(() => window.fixture.picked)).toEqual(['Delete']);
    await page.close();
  });
});

describe('theme defaults', () => {
  it('only text marked selectable can be selected; buttons keep their labels as written', async () => {
    const page = await open();
    const userSelect = (text: string) => page.getByText(text).evaluate((el) => getComputedStyle(el).userSelect);
    expect(await userSelect('Selectable text')).toBe('text');
    expect(await userSelect('Menu target')).toBe('none');
    const button = page.getByRole('button', { name: 'Menu target' });
    expect(await button.evaluate((el) => [getComputedStyle(el).textTransform, getComputedStyle(el).boxShadow])).toEqual(
      ['none', 'none'],
    );
    expect(await button.evaluate((el) => getComputedStyle(el).fontFamily)).toContain('IBM Plex Sans');
    await page.close();
  });
});
