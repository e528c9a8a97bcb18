import { describe, expect, it } from 'vitest';
import type { Bucket, FilterConfig, LogEntry } from '@/lib/backend/records';
import { bucket as bucketRecord, log } from '@/testing/records';
import { rowCriteria, VisibleRowsCache, visibleRows } from './visibleRows';

const bucket = (id: string, name: string): Bucket => bucketRecord(name, { id });
const twoBuckets = [bucket('b1', 'api'), bucket('b2', 'web')];
const row = (id: number, o: Partial<LogEntry> = {}) => log(id, o) as LogEntry;
const T = 1_700_000_000_000;

const rows: LogEntry[] = [
  row(1, { level: 'info', message: 'Started' }),
  row(2, { level: 'WARN', message: 'Disk 50% full' }),
  row(3, { level: 'trace', message: 'tick' }),
  row(4, { level: 'error', message: 'terror in the ERR path', bucket: 'web' }),
  row(5, { level: 'debug', message: 'env check', tags: { env: 'prod' } }),
  row(6, { level: 'debug', message: 'env check', tags: { env: '' } }),
  row(7, { level: 'debug', message: 'env check', tags: { env: 'staging' } }),
  row(8, { level: 'fatal', message: 'Disk 50 full', timestamp: T - 300_001 }),
  row(9, { level: 'info', message: 'at start', timestamp: T - 300_000 }),
  row(10, { level: 'info', message: 'at end', timestamp: T }),
  row(11, { level: 'info', message: 'after', timestamp: T + 1 }),
];

function shown(config: FilterConfig, buckets: Bucket[] = twoBuckets, now = T): number[] {
  return visibleRows(rows, rowCriteria(config, buckets), now).map((r) => r.id!);
}

const every = rows.map((r) => r.id);

describe('client-side filtering', () => {
  it.each<{ name: string; config: FilterConfig; buckets?: Bucket[]; want: (number | null)[] }>([
    // Without a level choice the backend has no level condition, so neither has the table: a trace row
    // it returned shows (it used to be hidden, leaving the table empty beside its count).
    { name: 'no criteria: every level, trace and WARN included', config: {}, want: every },
    { name: 'tags without a level choice: every level', config: { tags: { env: [] } }, want: every },
    { name: 'an empty level list hides every row', config: { tags: { log_level: [] } }, want: [] },
    { name: 'chosen levels', config: { tags: { log_level: ['warn', 'fatal'] } }, want: [2, 8] },
    { name: 'search ignores case, matches substrings', config: { messageSearch: 'err' }, want: [4] },
    // The backend's LIKE reads "%" as any run of characters, so the table does too: it used to keep only the
    // literal "50%", hiding "Disk 50 full" beside a count that named it.
    { name: 'search matches as the backend: 50% is a wildcard', config: { messageSearch: '50%' }, want: [2, 8] },
    { name: 'search: _ is any one character', config: { messageSearch: 'd_sk' }, want: [2, 8] },
    { name: 'search is not trimmed', config: { messageSearch: ' check' }, want: [5, 6, 7] },
    { name: 'empty bucket list: every bucket', config: { bucketIds: [] }, want: every },
    { name: 'every bucket named: every bucket', config: { bucketIds: ['b1', 'b2'] }, want: every },
    {
      name: 'a new bucket: the same list now hides its rows',
      config: { bucketIds: ['b1'] },
      buckets: [bucket('b1', 'web'), bucket('b3', 'api')],
      want: [4],
    },
    { name: 'only unknown bucket ids: nothing', config: { bucketIds: ['zz'] }, want: [] },
    { name: 'tag value: rows lacking it, empty or other hidden', config: { tags: { env: ['prod'] } }, want: [5] },
    { name: 'preset 5m: both ends inclusive', config: { timeRange: { preset: '5m' } }, want: [9, 10] },
    { name: 'from without to ends now', config: { timeRange: { from: T } }, want: [10] },
    {
      name: 'unknown preset without from: only an end',
      config: { timeRange: { preset: '2d' }, tags: { log_level: ['info', 'fatal'] } },
      want: [8, 9, 10],
    },
    { name: 'from and to', config: { timeRange: { from: T - 300_000, to: T - 300_000 } }, want: [9] },
  ])('$name', ({ config, buckets, want }) => {
    // Rows 1 to 7 are stamped after T, so a time window ending at T hides them.
    expect(shown(config, buckets)).toEqual(want);
  });

  // A preset used to keep the window of the moment it was chosen, so live rows in range never showed.
  it('rolls a preset window with the clock: each pass reads [now - span, now]', () => {
    const criteria = rowCriteria({ timeRange: { preset: '5m' } }, twoBuckets);
    const late = row(20, { timestamp: T + 10 });
    expect(visibleRows([late], criteria, T)).toEqual([]);
    expect(visibleRows([late], criteria, T + 10)).toEqual([late]);
    expect(visibleRows([late], criteria, T + 10 + 300_000)).toEqual([late]);
    expect(visibleRows([late], criteria, T + 11 + 300_000)).toEqual([]);
  });

  it('keeps from and to as given', () => {
    const criteria = rowCriteria({ timeRange: { from: T - 5, to: T } }, twoBuckets);
    const inside = row(21, { timestamp: T });
    expect(visibleRows([inside], criteria, T + 86_400_000)).toEqual([inside]);
    expect(visibleRows([row(22, { timestamp: T + 1 })], criteria, T + 86_400_000)).toEqual([]);
  });
});

describe('the per-page cache', () => {
  const live = () => true;

  it('gives the same rows as one pass, checking only rows a grown live page added', () => {
    const criteria = rowCriteria({ tags: { log_level: ['info', 'error'] } }, twoBuckets);
    const cache = new VisibleRowsCache(criteria);
    const older = rows.slice(0, 4);
    let livePage = rows.slice(4, 6);
    expect(cache.rows([older, livePage], live, T)).toEqual(visibleRows([...older, ...livePage], criteria, T));
    const firstResult = cache.page(older, null);
    livePage = livePage.concat(rows.slice(6));
    expect(cache.rows([older, livePage], live, T)).toEqual(visibleRows(rows, criteria, T));
    expect(cache.page(older, null)).toBe(firstResult);
    // A page that starts with the same row but holds other rows is filtered anew.
    const replaced = [rows[4]!, row(30, { level: 'error' })];
    expect(cache.page(replaced, null).map((r) => r.id)).toEqual([30]);
  });

  it('under a preset: new live rows meet the window of their pass, and rows that aged out stay', () => {
    const cache = new VisibleRowsCache(rowCriteria({ timeRange: { preset: '5m' } }, twoBuckets));
    const first = [row(40, { timestamp: T - 1000 }), row(41, { timestamp: T })];
    expect(cache.rows([first], live, T).map((r) => r.id)).toEqual([40, 41]);
    // Ten minutes later both have aged out; a batch brings rows of the new window and a stale one.
    const grown = first.concat([row(42, { timestamp: T + 600_000 }), row(43, { timestamp: T })]);
    expect(cache.rows([grown], live, T + 600_000).map((r) => r.id)).toEqual([40, 41, 42]);
  });

  it('holds no page the backend answered to the time window: it bounded them itself', () => {
    const cache = new VisibleRowsCache(rowCriteria({ timeRange: { preset: '5m' }, messageSearch: 'keep' }, twoBuckets));
    // Answered at T; filtered a moment later, when the oldest row is just outside a window read then.
    const answered = [row(50, { timestamp: T - 300_000, message: 'keep' }), row(51, { timestamp: T, message: 'drop' })];
    const livePage = [row(52, { timestamp: T - 300_000, message: 'keep' }), row(53, { timestamp: T, message: 'keep' })];
    const ids = cache.rows([answered, livePage], (i) => i === 1, T + 5).map((r) => r.id);
    expect(ids).toEqual([50, 53]);
  });
});
