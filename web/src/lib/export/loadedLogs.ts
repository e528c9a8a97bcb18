import type { QueryClient } from '@tanstack/react-query';
import type { LogEntry } from '@/lib/backend/records';
import { selectedFilterRows } from '@/lib/rows/filterRows';
import type { InterfaceState } from '@/lib/store/store';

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
export function loadedLogsOfSelectedFilter(client: QueryClient, state: InterfaceState): LoadedLogs {
  const rows = selectedFilterRows(client, state);
  return rows ? { loaded: rows.pages.flat(), visible: rows.visible } : { loaded: [], visible: [] };
}
