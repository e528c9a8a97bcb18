import { beforeEach, describe, expect, it } from 'vitest';
import { FakeBridge, installFakeBridge } from '@/testing/fakeBridge';
import { openInspectorWindow, openMainWindow, openSettingsWindow, projectSettingsSection } from './windows';

let bridge: FakeBridge;
let existing: Set<string>;

beforeEach(() => {
  bridge = new FakeBridge();
  existing = new Set();
  installFakeBridge(bridge);
  bridge
    .answer('shell:window.find', (a) => existing.has(a.label as string))
    .answer('shell:window.create', () => null)
    .answer('shell:window.focus', () => null);
});

const shellCalls = () => bridge.calls.filter((c) => c.name.startsWith('shell:') || c.name.startsWith('emit'));

describe('settings window', () => {
  it('is created at its section when it does not exist', async () => {
    await openSettingsWindow(projectSettingsSection('shop/api #2'));
    expect(bridge.callsOf('shell:window.create').map((c) => c.args)).toEqual([
      {
        label: 'settings',
        path: '/settings/projects/shop%2Fapi%20%232',
        title: 'Settings',
        width: 750,
        height: 650,
        minWidth: 550,
        minHeight: 400,
      },
    ]);
  });

  it('when open, is sent to the path by "settings-navigate" and then asked to take focus', async () => {
    existing.add('settings');
    const navigated: unknown[] = [];
    await bridge.listen('settings-navigate', (m) => navigated.push(m.payload));
    await openSettingsWindow();
    expect(navigated).toEqual(['/settings']);
    expect(shellCalls().map((c) => c.name)).toEqual([
      'shell:window.find',
      'emit:settings-navigate',
      'shell:window.focus',
    ]);
  });

  it('a failed lookup, a refused creation or a refused focus ends the operation without a report', async () => {
    bridge.answer('shell:window.create', () => {
      throw 'window label settings is taken';
    });
    await expect(openSettingsWindow()).resolves.toBeUndefined();
    bridge.calls.length = 0;
    bridge.answer('shell:window.find', () => {
      throw 'not allowed';
    });
    await expect(openSettingsWindow('data')).resolves.toBeUndefined();
    expect(bridge.callsOf('shell:window.create')).toEqual([]);
    existing.add('settings');
    bridge
      .answer('shell:window.find', () => true)
      .answer('shell:window.focus', () => {
        throw 'refused';
      });
    await expect(openSettingsWindow('data')).resolves.toBeUndefined();
  });
});

describe('further main windows', () => {
  it('are created on every call, labelled by time, with the workspace id encoded in the path', async () => {
    await openMainWindow('a b&c');
    await openMainWindow();
    const created = bridge.callsOf('shell:window.create').map((c) => c.args);
    expect(created.map((a) => a.path)).toEqual(['/?workspace=a%20b%26c', '/']);
    expect(created[0]).toMatchObject({
      title: 'Brevane',
      width: 1200,
      height: 800,
      minWidth: 800,
      minHeight: 600,
      decorations: true,
      titleBarStyle: 'overlay',
      hiddenTitle: true,
    });
    expect(created[0]?.label).toMatch(/^window-\d{13}$/);
    expect(bridge.callsOf('shell:window.find')).toEqual([]);
  });
});

describe('inspector windows', () => {
  it('one per log: created once, then only focused', async () => {
    await openInspectorWindow(42, 'shop');
    existing.add('inspector-42');
    await openInspectorWindow(42, 'shop');
    await openInspectorWindow(7, 'billing');
    expect(bridge.callsOf('shell:window.create').map((c) => c.args)).toEqual([
      {
        label: 'inspector-42',
        path: '/inspector/42',
        title: 'shop #42',
        width: 700,
        height: 800,
        minWidth: 500,
        minHeight: 400,
      },
      {
        label: 'inspector-7',
        path: '/inspector/7',
        title: 'billing #7',
        width: 700,
        height: 800,
        minWidth: 500,
        minHeight: 400,
      },
    ]);
    expect(bridge.callsOf('shell:window.focus').map((c) => c.args)).toEqual([{ label: 'inspector-42' }]);
  });
});
