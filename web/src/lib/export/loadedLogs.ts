import type { QueryClient } from '@tanstack/react-query';
import type { LogEntry } from '@/lib/backend/records';
import { effectiveFilterConfig } from '@/lib/query/filterConfig';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';

/**
 * The rows the query cache holds for the window's selected filter, in the table's order (oldest first,
 * live rows last), hidden ones included; empty when no filter was opened or nothing is cached.
 */
export function loadedLogsOfSelectedFilter(client: QueryClient, state: InterfaceState): LogEntry[] {
  const { selectedProjectId: projectId, selectedFilterId: filterId } = state;
  if (projectId === null || filterId === null) return [];
  const config = effectiveFilterConfig(client, state, projectId, filterId);
  const data = client.getQueryData<{ pages: LogEntry[][] }>(queryKeys.rows(projectId, config));
  return data?.pages.flat() ?? [];
}
