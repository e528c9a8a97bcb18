import { describe, expect, it } from 'vitest';
import type { Bucket, FilterConfig, LogEntry } from '@/lib/backend/records';
import { log } from '@/testing/fakeBridge';
import { rowCriteria, timeWindow, VisibleRowsCache, visibleRows } from './visibleRows';

const bucket = (id: string, name: string): Bucket => ({ id, projectId: 'p', name, createdAt: 't' });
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
  return visibleRows(rows, rowCriteria(config, buckets, timeWindow(config.timeRange, now))).map((r) => r.id!);
}

const every = rows.filter((r) => r.level !== 'trace').map((r) => r.id);

describe('client-side filtering', () => {
  it.each<{ name: string; config: FilterConfig; buckets?: Bucket[]; want: (number | null)[] }>([
    { name: 'no criteria: the five levels in any case, trace hidden', config: {}, want: every },
    { name: 'an empty level list hides every row', config: { tags: { log_level: [] } }, want: [] },
    { name: 'chosen levels', config: { tags: { log_level: ['warn', 'fatal'] } }, want: [2, 8] },
    { name: 'search ignores case, matches substrings', config: { messageSearch: 'err' }, want: [4] },
    { name: 'search is literal: 50% is no wildcard', config: { messageSearch: '50%' }, want: [2] },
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
    { name: 'an empty tag value list is no criterion', config: { tags: { env: [] } }, want: every },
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

  it('keeps the window it computed: a later row stays hidden until the range is set again', () => {
    const config: FilterConfig = { timeRange: { preset: '5m' } };
    const criteria = rowCriteria(config, twoBuckets, timeWindow(config.timeRange, T));
    const late = row(20, { timestamp: T + 10 });
    expect(visibleRows([late], criteria)).toEqual([]);
    expect(visibleRows([late], rowCriteria(config, twoBuckets, timeWindow(config.timeRange, T + 10)))).toEqual([late]);
  });
});

describe('the per-page cache', () => {
  it('gives the same rows as one pass, checking only rows a grown live page added', () => {
    const criteria = rowCriteria({ tags: { log_level: ['info', 'error'] } }, twoBuckets, null);
    const cache = new VisibleRowsCache(criteria);
    const older = rows.slice(0, 4);
    let live = rows.slice(4, 6);
    expect(cache.rows([older, live])).toEqual(visibleRows([...older, ...live], criteria));
    const firstResult = cache.page(older);
    live = live.concat(rows.slice(6));
    expect(cache.rows([older, live])).toEqual(visibleRows(rows, criteria));
    expect(cache.page(older)).toBe(firstResult);
    // A page that starts with the same row but holds other rows is filtered anew.
    const replaced = [rows[4]!, row(30, { level: 'error' })];
    expect(cache.page(replaced).map((r) => r.id)).toEqual([30]);
  });
});
