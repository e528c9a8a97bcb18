import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { openContextMenu } from './openContextMenu';

// One page: the bridge, and with it the single subscription, live for the whole file.
const bridge = new FakeBridge();
let ran: string[];
let prevented: number;

const rightClick = (x: number, y: number) => ({ clientX: x, clientY: y, preventDefault: () => void prevented++ });
const item = (label: string) => ({ label, onClick: () => void ran.push(label) });

beforeAll(() => {
  installFakeBridge(bridge);
  bridge.answer('show_context_menu', () => null);
});

beforeEach(() => {
  ran = [];
  prevented = 0;
  bridge.calls.length = 0;
});

describe('openContextMenu', () => {
  it('prevents the default, shows the numbered items at the pointer and runs the picked action once', async () => {
    openContextMenu(rightClick(120, 48), [item('Duplicate'), item('Rename'), { type: 'separator' }, item('Delete')]);
    expect(prevented).toBe(1);
    expect(bridge.callsOf('show_context_menu').map((c) => c.args)).toEqual([
      {
        items: [
          { id: 'ctx-0', label: 'Duplicate', disabled: false },
          { id: 'ctx-1', label: 'Rename', disabled: false },
          { isSeparator: true },
          { id: 'ctx-2', label: 'Delete', disabled: false },
        ],
        x: 120,
        y: 48,
      },
    ]);
    await settle();
    bridge.fire('context-menu-action', 'ctx-2');
    bridge.fire('context-menu-action', 'ctx-2');
    bridge.fire('context-menu-action', 'ctx-0');
    expect(ran).toEqual(['Delete']);
  });

  it('subscribes once per page', async () => {
    openContextMenu(rightClick(0, 0), [item('A')]);
    openContextMenu(rightClick(0, 0), [item('B')]);
    await settle();
    bridge.fire('context-menu-action', 'ctx-0');
    expect(ran).toEqual(['B']);
  });

  it('a newer menu replaces the actions of one dismissed without a pick', async () => {
    openContextMenu(rightClick(0, 0), [item('First menu 0'), item('First menu 1')]);
    openContextMenu(rightClick(0, 0), [{ type: 'separator' }, item('Second menu 0')]);
    await settle();
    bridge.fire('context-menu-action', 'ctx-1');
    bridge.fire('context-menu-action', 'ctx-0');
    expect(ran).toEqual([]);
  });

  it('an unknown id runs nothing and forgets the menu', async () => {
    openContextMenu(rightClick(0, 0), [item('Only')]);
    await settle();
    bridge.fire('context-menu-action', 'ctx-9');
    bridge.fire('context-menu-action', 'ctx-0');
    expect(ran).toEqual([]);
  });

  it('a failing menu command or action reports nothing, and the actions stay until the next menu', async () => {
    bridge.answer('show_context_menu', () => {
      throw 'no display';
    });
    openContextMenu(rightClick(0, 0), [
      { label: 'Fails', onClick: () => (ran.push('Fails'), Promise.reject('refused')) },
      item('Kept'),
    ]);
    await settle();
    bridge.fire('context-menu-action', 'ctx-0');
    await settle();
    openContextMenu(rightClick(0, 0), [item('Kept')]);
    await settle();
    bridge.fire('context-menu-action', 'ctx-0');
    expect(ran).toEqual(['Fails', 'Kept']);
    bridge.answer('show_context_menu', () => null);
  });
});
