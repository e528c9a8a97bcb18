import { describe, expect, it } from 'vitest';
import type { LogEntry } from '@/lib/backend/records';
import { log, newestFirst } from '@/testing/records';
import {
  firstPage,
  heldRowBound,
  loadedRowBound,
  loadedRows,
  olderCursor,
  pageCap,
  pageSize,
  reloadedPages,
  withLiveBatch,
  withOlderPage,
  type LogPages,
} from './pages';

const ids = (data: LogPages) => loadedRows(data).map((l) => l.id);
const batch = (from: number, to: number): LogEntry[] => newestFirst(from, to).reverse();

/** A stored project with logs 1..count: answers get_logs as the backend would. */
function backend(count: number) {
  return (beforeId?: number) => {
    const top = beforeId === undefined ? count : Math.min(count, beforeId - 1);
    return newestFirst(Math.max(1, top - pageSize + 1), top).filter((l) => l.id >= 1 && l.id <= top);
  };
}

function loadAllOlder(data: LogPages, get: (beforeId?: number) => LogEntry[]): { data: LogPages; sizes: number[] } {
  const sizes: number[] = [];
  for (let cursor = olderCursor(data); cursor !== null; cursor = olderCursor(data)) {
    const answer = get(cursor);
    sizes.push(answer.length);
    data = withOlderPage(data, cursor, answer);
  }
  return { data, sizes };
}

describe('row query pages', () => {
  it('holds the first answer oldest first as the newest page', () => {
    const data = firstPage(newestFirst(1, 3));
    expect(ids(data)).toEqual([1, 2, 3]);
    expect(data.pageParams).toEqual([null]);
  });

  it.each([
    { stored: 1200, first: 500, older: [500, 200] },
    { stored: 500, first: 500, older: [0] },
    { stored: 499, first: 499, older: [] },
    { stored: 0, first: 0, older: [] },
  ])('pages back through $stored logs', ({ stored, first, older }) => {
    const get = backend(stored);
    const data = firstPage(get());
    expect(loadedRows(data)).toHaveLength(first);
    const result = loadAllOlder(data, get);
    expect(result.sizes).toEqual(older);
    expect(olderCursor(result.data)).toBeNull();
    if (stored > 0) expect(loadedRows(result.data)[0]?.id).toBe(1);
  });

  it('gives the oldest loaded id as the cursor and puts older pages in front', () => {
    const data = withOlderPage(firstPage(newestFirst(501, 1000)), 501, newestFirst(1, 500));
    expect(data.pageParams).toEqual([501, null]);
    expect(ids(data).slice(0, 2)).toEqual([1, 2]);
    expect(ids(data).at(-1)).toBe(1000);
  });

  it('merges two batches into one live page in order', () => {
    let data = firstPage(newestFirst(1, 3));
    data = withLiveBatch(data, batch(4, 5));
    data = withLiveBatch(data, batch(6, 8));
    expect(data.pageParams).toEqual([null, 'live']);
    expect(ids(data)).toEqual([1, 2, 3, 4, 5, 6, 7, 8]);
  });

  it('merges a log only once, also one that the loaded page already holds', () => {
    let data = firstPage(newestFirst(1, 10));
    data = withLiveBatch(data, batch(9, 12));
    data = withLiveBatch(data, batch(12, 13));
    expect(ids(data)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]);
    expect(withLiveBatch(data, batch(5, 13))).toBe(data);
  });

  it('removes the newest page past the cap, one page per older load', () => {
    // Five pages held, the last of them live.
    let data: LogPages = firstPage(newestFirst(2001, 2500));
    for (let cursor = 2001; data.pages.length < 4; cursor -= pageSize) {
      data = withOlderPage(data, cursor, newestFirst(cursor - pageSize, cursor - 1));
    }
    data = withLiveBatch(data, batch(2501, 2510));
    expect(data.pages).toHaveLength(pageCap);
    // An older load removes the live page.
    data = withOlderPage(data, olderCursor(data)!, newestFirst(1, 500));
    expect(data.pageParams.at(-1)).toBe(null);
    expect(data.pages).toHaveLength(pageCap);
    // The next batch starts a new live page after the five pages.
    data = withLiveBatch(data, batch(2511, 2512));
    expect(data.pages).toHaveLength(pageCap + 1);
    expect(ids(data).at(-1)).toBe(2512);
    // A further older load removes only that live page, leaving six pages.
    data = withOlderPage(data, 1, []);
    expect(data.pages).toHaveLength(pageCap + 1);
    expect(data.pageParams.at(-1)).toBe(null);
  });

  it('keeps live rows in pages of at most one page size', () => {
    let data = firstPage([]);
    for (let id = 1; id <= 1234; id += 50) data = withLiveBatch(data, batch(id, Math.min(id + 49, 1234)));
    expect(data.pages.map((p) => p.length)).toEqual([0, 500, 500, 234]);
    expect(ids(data)).toEqual(Array.from({ length: 1234 }, (_, i) => i + 1));
  });

  it('while the front is held grows past the bound and drops nothing; the next batch drops back', () => {
    let data = firstPage(newestFirst(1, 500));
    let next = 501;
    for (let i = 0; i < 250; i++, next += 50) data = withLiveBatch(data, batch(next, next + 49), true);
    expect(loadedRows(data)).toHaveLength(next - 1);
    expect(loadedRows(data)[0]?.id).toBe(1);
    data = withLiveBatch(data, batch(next, next + 49));
    const rows = loadedRows(data);
    expect(rows.length).toBeLessThanOrEqual(loadedRowBound);
    expect(rows.length).toBeGreaterThan(loadedRowBound - pageSize);
    expect(rows.at(-1)?.id).toBe(next + 49);
  });

  it('while held stops at the held bound: later rows are counted by the filter, not kept, until a reload', () => {
    let data = firstPage(newestFirst(1, 500));
    let next = 501;
    const evenOnly = (row: LogEntry) => row.id! % 2 === 0;
    while (next + 49 <= heldRowBound + 120) {
      data = withLiveBatch(data, batch(next, next + 49), true, evenOnly);
      next += 50;
    }
    expect(loadedRows(data)).toHaveLength(heldRowBound);
    expect(loadedRows(data).at(-1)?.id).toBe(heldRowBound);
    // Rows heldRowBound+1 .. next-1 were left out; half of them pass.
    expect(data.heldBack).toBe((next - 1 - heldRowBound) / 2);
    // Neither following again nor room made by paging back appends after the gap; a reload starts anew.
    const before = data;
    data = withLiveBatch(data, batch(next, next + 49), false, evenOnly);
    expect(loadedRows(data)).toEqual(loadedRows(before));
    expect(data.heldBack).toBe(before.heldBack! + 25);
    const paged = withOlderPage(data, 1, []);
    expect(paged.pages.length).toBe(data.pages.length);
    expect(paged.heldBack).toBe(data.heldBack);
    expect(reloadedPages(newestFirst(next, next + 10), batch(next + 11, next + 12)).heldBack).toBeUndefined();
  });

  it('stays bounded under a long stream and can page back to what it dropped', () => {
    let data = firstPage(newestFirst(1, 500));
    let next = 501;
    for (let i = 0; i < 2000; i++, next += 50) data = withLiveBatch(data, batch(next, next + 49));
    const rows = loadedRows(data);
    expect(rows.length).toBeLessThanOrEqual(loadedRowBound);
    expect(rows.length).toBeGreaterThan(loadedRowBound - pageSize);
    expect(rows.at(-1)?.id).toBe(next - 1);
    // Contiguous: nothing between the oldest kept row and the newest is missing.
    expect(rows.every((r, i) => i === 0 || r.id === rows[i - 1]!.id! + 1)).toBe(true);
    // The dropped rows are older than the cursor, so paging back loads them again.
    expect(olderCursor(data)).toBe(rows[0]?.id);
  });

  it('keeps the rows merged during a reload that its answer lacks', () => {
    const merged = [...batch(8, 12)];
    const data = reloadedPages(newestFirst(1, 10), merged);
    expect(data.pageParams).toEqual([null, 'live']);
    expect(ids(data)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    expect(reloadedPages(newestFirst(1, 10), []).pages).toHaveLength(1);
  });

  it('merges rows without an id as they come', () => {
    const data = withLiveBatch(firstPage(newestFirst(1, 2)), [log(3), { ...log(0), id: null }]);
    expect(ids(data)).toEqual([1, 2, 3, null]);
  });
});
