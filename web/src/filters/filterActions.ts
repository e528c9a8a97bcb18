import type { QueryClient } from '@tanstack/react-query';
import type { Filter } from '@/lib/backend/records';
import { runMutation } from '@/lib/query/catalog';
import { queryKeys } from '@/lib/query/keys';

// The header's commands on a saved filter; each failure reaches the caller, which shows nothing.

export async function renameFilter(client: QueryClient, id: string, name: string): Promise<void> {
  await runMutation(client, 'updateFilter', { id, name });
}

/** A copy in the same folder holding the saved configuration only; answers the copy's id. */
export async function duplicateFilter(client: QueryClient, filter: Filter): Promise<string> {
  const copy = await runMutation(client, 'createFilter', {
    projectId: filter.projectId,
    parentId: filter.parentId,
    filterType: 'filter',
    name: `${filter.name} (Copy)`,
  });
  if (filter.filterConfig !== null) {
    await runMutation(client, 'updateFilter', { id: copy.id, filterConfig: filter.filterConfig });
  }
  return copy.id;
}

/** Deletes the filter and answers the filter to show next: the first other filter by position, if any. */
export async function deleteFilterAndPickNext(client: QueryClient, filter: Filter): Promise<string | null> {
  const list = client.getQueryData<Filter[]>(queryKeys.filterList(filter.projectId)) ?? [];
  const next = list.find((f) => f.type === 'filter' && f.id !== filter.id)?.id ?? null;
  await runMutation(client, 'deleteFilter', { id: filter.id });
  return next;
}
