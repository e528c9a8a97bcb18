import { describe, expect, it } from 'vitest';
import { log } from '@/testing/records';
import { listItems } from './listItems';
import { assignRowKeys, noRowKeys, renderKey, type RowKeys } from './rowKeys';

// Rows 1..60, row 25 expanded; the window is given as the first and last row id rendered.
const items = listItems(
  Array.from({ length: 60 }, (_, i) => log(i + 1)),
  new Set([25]),
);
const at = (id: number) => items.findIndex((item) => item.type === 'log' && item.log.id === id);
const keysOf = (keys: RowKeys, from: number, to: number) =>
  items.slice(at(from), at(to) + 1).map((item) => renderKey(keys, item));
const render = (last: RowKeys, from: number, to: number, held: number[] = []) =>
  assignRowKeys(items, at(from), at(to) + 1, last, (item) => held.includes(item.log.id!));

describe('row keys', () => {
  it("a window that moves on entirely gives its rows' keys, in order, to the rows that come", () => {
    const first = render(noRowKeys, 1, 10);
    const next = render(first, 31, 40);
    expect(keysOf(next, 31, 40)).toEqual(keysOf(first, 1, 10));
  });

  it("a scroll by two rows keeps the staying rows' keys and gives the two that went to the two that came", () => {
    const first = render(noRowKeys, 1, 10);
    const next = render(first, 3, 12);
    expect(keysOf(next, 3, 10)).toEqual(keysOf(first, 3, 10));
    expect(keysOf(next, 11, 12)).toEqual(keysOf(first, 1, 2));
  });

  it('keys stay unique; details keep their own; a held row leaves with its key; more rows take new keys', () => {
    const first = render(noRowKeys, 20, 30);
    // Row 22 holds the focus as it leaves: its key is not given away.
    const next = render(first, 41, 60, [22]);
    const keys = keysOf(next, 41, 60);
    expect(new Set(keys).size).toBe(keys.length);
    expect(keys).not.toContain(renderKey(first, items[at(22)]!));
    expect(keysOf(first, 25, 26)).toContain('expansion-25');
    expect(keys.filter((k) => !keysOf(first, 20, 30).includes(k))).toHaveLength(20 - 10);
  });
});
