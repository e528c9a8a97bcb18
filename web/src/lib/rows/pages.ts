import type { LogEntry } from '@/lib/backend/records';

// The row query's result: pages oldest first, each page oldest row first. A page's parameter is null for
// the newest page (loaded without a cursor), a log id for an older page (it holds ids below it), or "live"
// for rows that arrived in live batches.

export const pageSize = 500;
/** Scrolling back alone never holds more than this many pages. */
export const pageCap = 5;
/**
 * While the table follows its end, live rows never push the loaded rows past this bound: whole pages are
 * dropped from the front (the oldest rows), which paging back loads again. Keeps a window streaming for
 * hours at a steady size. While the reader is paused or scrolled up the drop waits, so that the rows on
 * screen never move; the first batch after following resumes drops back to the bound.
 */
export const loadedRowBound = 20 * pageSize;
/**
 * While the front is held, live rows are appended up to this many loaded rows; later ones are held back
 * (counted, not kept), so a window left paused under a stream keeps a steady size. Following again
 * reloads the newest rows.
 */
export const heldRowBound = 2 * loadedRowBound;

export type PageParam = number | 'live' | null;

export interface LogPages {
  pages: LogEntry[][];
  pageParams: PageParam[];
  /**
   * Live rows left out at the held bound that pass the view's filter; once any were, the pages end before
   * the newest rows and take no more live rows until a reload.
   */
  heldBack?: number;
}

/** All loaded rows, older pages first and live rows last. */
export function loadedRows(data: LogPages | undefined): LogEntry[] {
  if (!data) return [];
  return data.pages.length === 1 ? (data.pages[0] ?? []) : data.pages.flat();
}

/** The backend answers newest first; pages hold rows oldest first. */
export function pageFromAnswer(answer: readonly LogEntry[]): LogEntry[] {
  return [...answer].reverse();
}

/** The cursor for the next older page, or null when no older page exists. */
export function olderCursor(data: LogPages | undefined): number | null {
  const first = data?.pages[0];
  if (!first || first.length < pageSize) return null;
  return first[0]?.id ?? null;
}

/** The largest id loaded, or null when no loaded row has an id. Rows are held in ascending id order. */
export function newestLoadedId(data: LogPages): number | null {
  for (let p = data.pages.length - 1; p >= 0; p--) {
    const page = data.pages[p] ?? [];
    for (let r = page.length - 1; r >= 0; r--) {
      const id = page[r]?.id;
      if (id !== null && id !== undefined) return id;
    }
  }
  return null;
}

/** A result of the one page a first load or a reload answered. */
export function firstPage(answer: readonly LogEntry[]): LogPages {
  return { pages: [pageFromAnswer(answer)], pageParams: [null] };
}

/** Puts an older page in front; past the cap, the newest page (possibly a live page) goes. */
export function withOlderPage(data: LogPages, cursor: number, answer: readonly LogEntry[]): LogPages {
  const pages = [pageFromAnswer(answer), ...data.pages];
  const pageParams: PageParam[] = [cursor, ...data.pageParams];
  if (pages.length > pageCap) {
    pages.pop();
    pageParams.pop();
  }
  return data.heldBack === undefined ? { pages, pageParams } : { pages, pageParams, heldBack: data.heldBack };
}

/** Rows of a batch that are not loaded yet: a batch's rows come in storing order, after every loaded row. */
export function unseenRows(data: LogPages, logs: readonly LogEntry[]): readonly LogEntry[] {
  const newest = newestLoadedId(data);
  if (newest === null) return logs;
  let watermark = newest;
  const fresh: LogEntry[] = [];
  for (const log of logs) {
    if (log.id === null) {
      fresh.push(log);
    } else if (log.id > watermark) {
      fresh.push(log);
      watermark = log.id;
    }
  }
  return fresh.length === logs.length ? logs : fresh;
}

/**
 * Appends a live batch: rows already loaded are skipped; the rest fill the live page at the end (a new live
 * page is started when there is none or it is full); then, unless `holdFront`, whole pages are dropped from
 * the front while the loaded rows exceed the bound. The newest page always stays. While the front is held,
 * rows past `heldRowBound` are held back: `passes` tells which of them count.
 */
export function withLiveBatch(
  data: LogPages,
  logs: readonly LogEntry[],
  holdFront = false,
  passes: (row: LogEntry) => boolean = () => true,
): LogPages {
  const fresh = unseenRows(data, logs);
  if (fresh.length === 0) return data;
  let total = data.pages.reduce((n, page) => n + page.length, 0);
  const room = data.heldBack !== undefined ? 0 : holdFront ? Math.max(0, heldRowBound - total) : fresh.length;
  if (room < fresh.length) {
    let held = 0;
    for (let i = room; i < fresh.length; i++) if (passes(fresh[i]!)) held++;
    const rest = room > 0 ? withLiveBatch(data, fresh.slice(0, room), true) : data;
    return { ...rest, heldBack: (data.heldBack ?? 0) + held };
  }
  const pages = [...data.pages];
  const pageParams = [...data.pageParams];
  let next = 0;
  while (next < fresh.length) {
    const last = pages.length - 1;
    const lastPage = pages[last];
    if (last >= 0 && pageParams[last] === 'live' && lastPage && lastPage.length < pageSize) {
      const room = pageSize - lastPage.length;
      pages[last] = lastPage.concat(fresh.slice(next, next + room));
      next += room;
    } else {
      pages.push(fresh.slice(next, next + pageSize));
      pageParams.push('live');
      next += pageSize;
    }
  }
  total += fresh.length;
  while (!holdFront && total > loadedRowBound && pages.length > 1) {
    total -= pages.shift()?.length ?? 0;
    pageParams.shift();
  }
  return { pages, pageParams };
}

/** A reload's result: its one page, followed by the rows merged while it was under way that it lacks. */
export function reloadedPages(answer: readonly LogEntry[], mergedMeanwhile: readonly LogEntry[]): LogPages {
  const data = firstPage(answer);
  return mergedMeanwhile.length === 0 ? data : withLiveBatch(data, mergedMeanwhile);
}
