import type { QueryClient } from '@tanstack/react-query';
import type { Bucket, FilterConfig, LogEntry } from '@/lib/backend/records';
import { effectiveFilterConfig } from '@/lib/filters/effectiveConfig';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';

/** The log table's own pass over loaded rows: the rows it would show for this configuration now. */
export type VisibleRowsOf = (data: LoadedPages, config: FilterConfig, buckets: readonly Bucket[]) => LogEntry[];

/** The row query's cached pages, oldest first, with the parameter each was fetched with ('live' for live pages). */
export interface LoadedPages {
  pages: readonly (readonly LogEntry[])[];
  pageParams: readonly unknown[];
}

export interface LoadedLogs {
  /** Every row the query cache holds for the filter, in the table's order (oldest first, live rows last). */
  loaded: LogEntry[];
  /** The loaded rows the table shows, in the same order. */
  visible: LogEntry[];
}

/**
 * The rows of the window's selected filter; both empty when no filter was opened or nothing is cached. The
 * visible rows are what an export of "all loaded logs" holds: rows the filter rejects never leave the window.
 */
export function loadedLogsOfSelectedFilter(
  client: QueryClient,
  state: InterfaceState,
  visibleRowsOf: VisibleRowsOf,
): LoadedLogs {
  const { selectedProjectId: projectId, selectedFilterId: filterId } = state;
  if (projectId === null || filterId === null) return { loaded: [], visible: [] };
  const config = effectiveFilterConfig(client, state, projectId, filterId);
  const data = client.getQueryData<{ pages: LogEntry[][]; pageParams: unknown[] }>(queryKeys.rows(projectId, config));
  if (!data) return { loaded: [], visible: [] };
  const buckets = client.getQueryData<Bucket[]>(queryKeys.bucketList(projectId)) ?? [];
  return { loaded: data.pages.flat(), visible: visibleRowsOf(data, config, buckets) };
}
