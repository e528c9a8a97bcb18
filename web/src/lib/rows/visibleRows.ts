import type { Bucket, FilterConfig, LogEntry, TimeRange } from '@/lib/backend/records';
import { likeMatcher, type MessageMatcher } from '@/lib/filters/likeMatch';
import { timePreset } from '@/lib/filters/timePresets';
import { isSystemTag } from '@/lib/system-tags';

// The filter page's own pass over the loaded rows. Live rows arrive unfiltered, so every loaded row is
// checked again against the effective configuration.

export interface TimeWindow {
  start: number | null;
  end: number | null;
}

export interface RowCriteria {
  /** Levels a row must have; null when the configuration makes no level choice (the backend then has none). */
  levels: ReadonlySet<string> | null;
  /** The message search, matched as the backend matches it; null without a search (the backend then has none). */
  search: MessageMatcher | null;
  /** Bucket names a row must have; null when every bucket passes. */
  bucketNames: ReadonlySet<string> | null;
  tags: ReadonlyArray<readonly [string, ReadonlySet<string>]>;
  /** Read against the clock at each filtering pass, so that a preset keeps rolling with live rows. */
  timeRange: TimeRange | undefined;
}

/** The time window of a time range, read against one moment; none without a time range. */
export function timeWindow(range: TimeRange | undefined, now: number): TimeWindow | null {
  if (!range) return null;
  const span = timePreset(range.preset)?.spanMs;
  const start = span !== undefined ? now - span : (range.from ?? null);
  return { start, end: range.to ?? now };
}

export function rowCriteria(config: FilterConfig, buckets: readonly Bucket[]): RowCriteria {
  const levelTag = config.tags?.log_level;
  const bucketIds = config.bucketIds ?? buckets.map((b) => b.id);
  let bucketNames: Set<string> | null = null;
  if (bucketIds.length > 0 && bucketIds.length < buckets.length) {
    const wanted = new Set(bucketIds);
    bucketNames = new Set(buckets.filter((b) => wanted.has(b.id)).map((b) => b.name));
  }
  const tags: [string, Set<string>][] = [];
  for (const [key, values] of Object.entries(config.tags ?? {})) {
    if (!isSystemTag(key) && values.length > 0) tags.push([key, new Set(values)]);
  }
  return {
    levels: levelTag ? new Set(levelTag) : null,
    search: config.messageSearch ? likeMatcher(config.messageSearch) : null,
    bucketNames,
    tags,
    timeRange: config.timeRange,
  };
}

/** Whether a row passes; `window` is the time window of this pass, null when there is none to apply. */
export function rowPasses(row: LogEntry, c: RowCriteria, window: TimeWindow | null): boolean {
  if (c.levels !== null && !c.levels.has(row.level.toLowerCase())) return false;
  if (c.search !== null && !c.search(row.message)) return false;
  if (c.bucketNames !== null && !c.bucketNames.has(row.bucket)) return false;
  for (const [key, values] of c.tags) {
    const value = row.tags?.[key];
    if (!value || !values.has(value)) return false;
  }
  if (window) {
    if (window.start !== null && row.timestamp < window.start) return false;
    if (window.end !== null && row.timestamp > window.end) return false;
  }
  return true;
}

/** The visible rows: the loaded rows that pass at the moment `now`, in their order. */
export function visibleRows(rows: readonly LogEntry[], criteria: RowCriteria, now: number): LogEntry[] {
  const window = timeWindow(criteria.timeRange, now);
  return rows.filter((row) => rowPasses(row, criteria, window));
}

interface PageResult {
  /** How many rows of the page were checked, and the last of them, to recognise a grown page. */
  checked: number;
  last: LogEntry | undefined;
  visible: LogEntry[];
}

/**
 * Filters pages with one set of criteria, remembering each page's result. Pages are immutable and a live
 * page only grows at its end (a new array with the same rows in front), so a batch costs one pass over
 * its own rows instead of over every loaded row.
 *
 * A row keeps the verdict of the pass that first checked it: a live row that ages out of a rolling window
 * stays until the rows are filtered anew (a reload, or other criteria), so nothing moves under a reader.
 * Pages the backend returned are not held to the time window at all: it bounded them by the same range
 * a moment earlier, and a window read a few milliseconds later would hide rows at its start.
 */
export class VisibleRowsCache {
  private readonly byFirstRow = new WeakMap<LogEntry, PageResult>();

  constructor(readonly criteria: RowCriteria) {}

  /** One page's visible rows; `window` applies to rows not checked before. */
  page(page: readonly LogEntry[], window: TimeWindow | null): LogEntry[] {
    const first = page[0];
    if (first === undefined) return [];
    const known = this.byFirstRow.get(first);
    if (known && known.checked <= page.length && page[known.checked - 1] === known.last) {
      if (known.checked === page.length) return known.visible;
      const visible = known.visible.slice();
      for (let i = known.checked; i < page.length; i++) {
        const row = page[i]!;
        if (rowPasses(row, this.criteria, window)) visible.push(row);
      }
      this.byFirstRow.set(first, { checked: page.length, last: page.at(-1), visible });
      return visible;
    }
    const visible = page.filter((row) => rowPasses(row, this.criteria, window));
    this.byFirstRow.set(first, { checked: page.length, last: page.at(-1), visible });
    return visible;
  }

  /**
   * The visible rows of the pages at the moment `now`. `isLive` tells the pages that live batches filled
   * from those the backend answered.
   */
  rows(pages: readonly (readonly LogEntry[])[], isLive: (index: number) => boolean, now: number): LogEntry[] {
    const window = timeWindow(this.criteria.timeRange, now);
    const pageWindow = (index: number) => (isLive(index) ? window : null);
    if (pages.length === 1) return this.page(pages[0]!, pageWindow(0));
    const out: LogEntry[] = [];
    for (let p = 0; p < pages.length; p++) {
      const visible = this.page(pages[p]!, pageWindow(p));
      for (let i = 0; i < visible.length; i++) out.push(visible[i]!);
    }
    return out;
  }
}
