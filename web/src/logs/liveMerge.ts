import type { QueryClient } from '@tanstack/react-query';
import type { Filter, FilterConfig, LogBatchPayload } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';
import { refreshCoalesced } from './counts';
import { mergeLiveBatch } from './rows';

/**
 * The configuration a filter's rows are keyed by: its unsaved edit, else its saved configuration from the
 * cached filter list of its project, else the empty configuration.
 */
export function effectiveFilterConfig(
  client: QueryClient,
  state: InterfaceState,
  projectId: string,
  filterId: string,
): FilterConfig {
  const filters = client.getQueryData<Filter[]>(queryKeys.filterList(projectId)) ?? [];
  return state.getEffectiveFilterConfig(filterId, { [projectId]: filters }) ?? {};
}

/** A live batch: merged into the selected filter's rows when it is the selected project's; counts refreshed. */
export function handleLogBatch(client: QueryClient, state: InterfaceState, batch: LogBatchPayload): void {
  const { projectId, logs } = batch;
  if (projectId === state.selectedProjectId && state.selectedFilterId !== null) {
    mergeLiveBatch(client, projectId, effectiveFilterConfig(client, state, projectId, state.selectedFilterId), logs);
  }
  refreshCoalesced(client, queryKeys.totalCount(projectId));
  refreshCoalesced(client, queryKeys.filteredCounts(projectId));
}
