import type { QueryClient } from '@tanstack/react-query';
import type { Bucket, LogEntry } from '@/lib/backend/records';
import { effectiveFilterConfig } from '@/lib/filters/effectiveConfig';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';
import type { LogPages, PageParam } from './pages';
import { rowCriteria, VisibleRowsCache } from './visibleRows';

// The rows of one filter as its table shows them, read from the row query's result by one function for
// every reader: the table, the new-logs pill, the export and the menu's copy.

export interface FilterRows {
  /** The loaded pages, oldest first, each oldest row first; live rows last. */
  pages: readonly (readonly LogEntry[])[];
  /** Parallel to `pages`: "live" for a page that live batches filled. */
  pageParams: readonly PageParam[];
  /** The loaded rows the table shows: those that pass the filter of the effective configuration, in order. */
  visible: LogEntry[];
  /** Live rows the table would show that were held back at the held bound (0 when none). */
  heldBack: number;
  /** The filter the visible rows passed. */
  filter: VisibleRowsCache;
}

const noPages: readonly LogEntry[][] = [];
const noParams: readonly PageParam[] = [];

/**
 * The rows of a row query's result under `filter`, with a time range read at `now`. `last` is the reading
 * before it: while the pages and the filter stay, its visible rows are kept (the same array, so nothing
 * below re-renders), and so is the whole reading when the held rows did not change either.
 */
export function readFilterRows(
  data: LogPages | undefined,
  filter: VisibleRowsCache,
  now: number,
  last?: FilterRows,
): FilterRows {
  const pages = data?.pages ?? noPages;
  const pageParams = data?.pageParams ?? noParams;
  const heldBack = data?.heldBack ?? 0;
  if (last && last.pages === pages && last.pageParams === pageParams && last.filter === filter) {
    return last.heldBack === heldBack ? last : { ...last, heldBack };
  }
  const visible = filter.rows(pages, (i) => pageParams[i] === 'live', now);
  return { pages, pageParams, visible, heldBack, filter };
}

/**
 * The rows of the window's selected filter as its table would show them now, from the query cache; null when
 * no filter was opened or its rows are not cached.
 */
export function selectedFilterRows(client: QueryClient, state: InterfaceState, now = Date.now()): FilterRows | null {
  const { selectedProjectId: projectId, selectedFilterId: filterId } = state;
  if (projectId === null || filterId === null) return null;
  const config = effectiveFilterConfig(client, state, projectId, filterId);
  const data = client.getQueryData<LogPages>(queryKeys.rows(projectId, config));
  if (!data) return null;
  const buckets = client.getQueryData<Bucket[]>(queryKeys.bucketList(projectId)) ?? [];
  return readFilterRows(data, new VisibleRowsCache(rowCriteria(config, buckets)), now);
}
