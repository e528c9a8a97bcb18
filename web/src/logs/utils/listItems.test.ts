import { describe, expect, it } from 'vitest';
import { log } from '@/testing/records';
import { listItems, nextListItems } from './listItems';

describe('nextListItems', () => {
  const rows = [log(1), log(2), log(3)];
  const none = new Set<number>();
  const first = nextListItems(null, 'a', rows, none);

  it('keeps the item objects of rows that only grew at the end', () => {
    const grown = nextListItems(first, 'a', [...rows, log(4)], none);
    expect(grown.items.slice(0, 3)).toEqual(first.items);
    grown.items.slice(0, 3).forEach((item, i) => expect(item).toBe(first.items[i]));
    expect(grown.items).toEqual(listItems([...rows, log(4)], none));
    expect(nextListItems(first, 'a', rows.slice(), none).items).toBe(first.items);
  });

  // Each case builds the items anew: reusing them would show rows the list no longer has, or miss some.
  it.each([
    ['another filter between the same first and last rows', 'b', [rows[0]!, log(9), rows[2]!, log(4)], none],
    ['rows dropped at the front', 'a', [rows[1]!, rows[2]!, log(4)], none],
    ['a row expanded', 'a', [...rows, log(4)], new Set([2])],
    ['fewer rows', 'a', rows.slice(0, 2), none],
  ])('builds anew after %s', (_, source, next, expanded) => {
    const result = nextListItems(first, source, next, expanded);
    expect(result.items).toEqual(listItems(next, expanded));
    expect(result.items[0]).not.toBe(first.items[0]);
  });
});
