import { describe, expect, it } from 'vitest';
import { log } from '@/testing/records';
import { readFilterRows } from './filterRows';
import { withLiveBatch, type LogPages } from './pages';
import { rowCriteria, VisibleRowsCache } from './visibleRows';

const errors = () => new VisibleRowsCache(rowCriteria({ tags: { log_level: ['error'] } }, []));
const data: LogPages = {
  pages: [[log(1, { level: 'error' }), log(2)], [log(3, { level: 'error' })]],
  pageParams: [null, 'live'],
};

describe('reading the rows of a filter', () => {
  it('shows the loaded rows that pass, and counts none held back', () => {
    const rows = readFilterRows(data, errors(), Date.now());
    expect([rows.visible.map((r) => r.id), rows.heldBack]).toEqual([[1, 3], 0]);
    expect(readFilterRows(undefined, errors(), Date.now())).toMatchObject({ pages: [], visible: [], heldBack: 0 });
  });

  it('keeps the last reading while its pages and filter stay, and its visible rows while only the held count moves', () => {
    const filter = errors();
    const first = readFilterRows(data, filter, Date.now());
    expect(readFilterRows({ ...data }, filter, Date.now(), first)).toBe(first);
    const held = readFilterRows({ ...data, heldBack: 4 }, filter, Date.now(), first);
    expect([held.heldBack, held.visible]).toEqual([4, first.visible]);
    expect(held.visible).toBe(first.visible);
    const grown = readFilterRows(withLiveBatch(data, [log(4, { level: 'error' })]), filter, Date.now(), first);
    expect(grown.visible.map((r) => r.id)).toEqual([1, 3, 4]);
    expect(readFilterRows(data, errors(), Date.now(), first).visible).not.toBe(first.visible);
  });
});
