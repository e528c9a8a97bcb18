import { describe, expect, it } from 'vitest';
import { buildContextMenu } from './buildMenu';

const noop = () => {};

describe('buildContextMenu', () => {
  it('numbers items from ctx-0 in order, separators uncounted', () => {
    const duplicate = () => {};
    const remove = () => {};
    const menu = buildContextMenu([
      { type: 'separator' },
      { label: 'Duplicate', onClick: duplicate },
      { label: 'Rename', onClick: noop, disabled: true },
      { type: 'separator' },
      { label: 'Delete', onClick: remove, icon: 'trash' },
    ]);
    expect(menu.items).toEqual([
      { isSeparator: true },
      { id: 'ctx-0', label: 'Duplicate', disabled: false },
      { id: 'ctx-1', label: 'Rename', disabled: true },
      { isSeparator: true },
      { id: 'ctx-2', label: 'Delete', disabled: false },
    ]);
    expect([...menu.handlers.keys()]).toEqual(['ctx-0', 'ctx-1', 'ctx-2']);
    expect(menu.handlers.get('ctx-0')).toBe(duplicate);
    expect(menu.handlers.get('ctx-2')).toBe(remove);
  });
});
