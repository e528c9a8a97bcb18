import { describe, expect, it } from 'vitest';
import { log } from '@/testing/records';
import { detailsEstimate, findItem, itemKey, itemLayout } from './itemLayout';
import { listItems } from './listItems';

// Rows 1..6, rows 2 and 5 expanded: items 0 r1, 1 r2, 2 d2, 3 r3, 4 r4, 5 r5, 6 d5, 7 r6.
const rows = [1, 2, 3, 4, 5, 6].map((id) => log(id));
const items = listItems(rows, new Set([2, 5]));

describe('itemLayout', () => {
  it('places rows of one height, and the details at their measured height or the estimate', () => {
    const layout = itemLayout(items, 26, (key) => (key === 'expansion-2' ? 100 : undefined));
    const tops = Array.from({ length: items.length + 1 }, (_, i) => layout.offset(i));
    const d5 = detailsEstimate;
    expect(tops).toEqual([0, 26, 52, 152, 178, 204, 230, 230 + d5, 256 + d5]);
    expect(layout.total).toBe(256 + d5);
  });

  // Each y maps to the item that covers it; outside the list, to its first or last item.
  it.each([
    [-50, 0],
    [0, 0],
    [25.9, 0],
    [26, 1],
    [60, 2],
    [151.9, 2],
    [152, 3],
    [229, 5],
    [230, 6],
    [230 + detailsEstimate, 7],
    [100000, 7],
  ])('finds the item at y=%d: %d', (y, index) => {
    const layout = itemLayout(items, 26, (key) => (key === 'expansion-2' ? 100 : undefined));
    expect(layout.indexAt(y)).toBe(index);
  });

  it('without details, an empty list and a plain one', () => {
    const empty = itemLayout([], 26, () => undefined);
    expect([empty.total, empty.indexAt(10)]).toEqual([0, 0]);
    const plain = itemLayout(listItems(rows, new Set()), 26, () => 999);
    expect([plain.total, plain.offset(3), plain.indexAt(77), plain.indexAt(78)]).toEqual([156, 78, 2, 3]);
  });
});

describe('findItem', () => {
  it('finds a row by its id, first at its last place, and tells a details item from its row', () => {
    const r4 = items[4]!;
    // The same rows after the first left the front: the view's row is one place up.
    const later = listItems(rows.slice(1), new Set([2, 5]));
    expect(findItem(later, r4, 4)).toBe(3);
    expect(findItem(items, r4, 4)).toBe(4);
    expect(findItem(later, items[6]!, 6)).toBe(5);
    expect(itemKey(later[5]!)).toBe('expansion-5');
    // A row that went.
    expect(findItem(later, items[0]!, 0)).toBe(-1);
  });
});
