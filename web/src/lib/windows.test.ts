import { beforeEach, describe, expect, it } from 'vitest';
import { FakeBridge, installFakeBridge } from '../testing/fakeBridge';
import { openInspectorWindow, openMainWindow, openSettingsWindow } from './windows';

let bridge: FakeBridge;
let open: Set<string>;
beforeEach(() => {
  bridge = new FakeBridge();
  open = new Set();
  bridge
    .answer('shell:window.find', ({ label }) => open.has(label as string))
    .answer('shell:window.create', () => null)
    .answer('shell:window.focus', () => null);
  installFakeBridge(bridge);
});

const summary = () => bridge.calls.map((c) => [c.name, c.args.label ?? c.args.path ?? c.args.payload]);

describe('windows', () => {
  it('creates the settings window at its section, or takes an open one there and focuses it', async () => {
    await openSettingsWindow('data');
    expect(bridge.calls.at(-1)).toEqual({
      name: 'shell:window.create',
      args: { label: 'settings', path: '/settings/data', title: 'Settings', width: 750, height: 650, minWidth: 550, minHeight: 400 },
    });
    open.add('settings');
    bridge.calls.length = 0;
    const navigated: unknown[] = [];
    await bridge.listen('settings-navigate', (m) => void navigated.push(m.payload));
    await openSettingsWindow();
    expect(summary()).toEqual([
      ['shell:window.find', 'settings'],
      ['emit:settings-navigate', '/settings'],
      ['shell:window.focus', 'settings'],
    ]);
    expect(navigated).toEqual(['/settings']);
  });

  it('opens a main window for a workspace with its id encoded, without a lookup', async () => {
    await openMainWindow('a b&c');
    expect(bridge.calls).toHaveLength(1);
    expect(bridge.calls[0]?.args).toMatchObject({ path: '/?workspace=a%20b%26c', title: 'Brevane', width: 1200, height: 800, titleBarStyle: 'overlay' });
    expect(bridge.calls[0]?.args.label).toMatch(/^window-\d+$/);
  });

  it('focuses an open inspector instead of opening a second one', async () => {
    await openInspectorWindow(42, 'shop');
    expect(bridge.calls.at(-1)?.args).toMatchObject({ label: 'inspector-42', path: '/inspector/42', title: 'shop #42' });
    open.add('inspector-42');
    bridge.calls.length = 0;
    await openInspectorWindow(42, 'shop');
    expect(summary()).toEqual([
      ['shell:window.find', 'inspector-42'],
      ['shell:window.focus', 'inspector-42'],
    ]);
  });

  it('swallows a refused creation', async () => {
    bridge.answer('shell:window.create', () => {
      throw 'window label settings is taken';
    });
    await expect(openSettingsWindow()).resolves.toBeUndefined();
  });
});
