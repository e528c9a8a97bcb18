import type { QueryClient } from '@tanstack/react-query';
import type { LogBatchPayload } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';
import { refreshCoalesced } from '@/lib/query/counts';
import { effectiveFilterConfig } from '@/lib/query/filterConfig';
import { mergeLiveBatch } from './rows';

/** A live batch: merged into the selected filter's rows when it is the selected project's; counts refreshed. */
export function handleLogBatch(client: QueryClient, state: InterfaceState, batch: LogBatchPayload): void {
  const { projectId, logs } = batch;
  if (projectId === state.selectedProjectId && state.selectedFilterId !== null) {
    mergeLiveBatch(client, projectId, effectiveFilterConfig(client, state, projectId, state.selectedFilterId), logs);
  }
  refreshCoalesced(client, queryKeys.totalCount(projectId));
  refreshCoalesced(client, queryKeys.filteredCounts(projectId));
}
