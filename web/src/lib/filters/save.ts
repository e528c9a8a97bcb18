import type { QueryClient } from '@tanstack/react-query';
import { invoke } from '@/lib/backend/commands';
import type { Filter } from '@/lib/backend/records';
import type { InterfaceStore } from '@/lib/store/store';
import { catalogMutations } from '@/lib/query/catalog';
import { queryKeys } from '@/lib/query/keys';

/**
 * Saves a filter's unsaved configuration as it stands now; without one nothing is sent. On success the
 * cached lists holding the filter take the saved configuration before the entry goes, so the effective
 * configuration (and with it the rows' key) never passes through the old one while the lists reload.
 */
export async function saveFilterChanges(client: QueryClient, store: InterfaceStore, filterId: string): Promise<void> {
  const unsaved = store.getState().unsavedFilterChanges;
  if (!Object.hasOwn(unsaved, filterId)) return;
  const filterConfig = unsaved[filterId]!;
  const args = { id: filterId, filterConfig };
  await invoke('update_filter', args);
  for (const [key, list] of client.getQueriesData<Filter[]>({ queryKey: queryKeys.filters })) {
    if (!list?.some((f) => f.id === filterId)) continue;
    client.setQueryData<Filter[]>(
      key,
      list.map((f) => (f.id === filterId ? { ...f, filterConfig } : f)),
    );
  }
  // An edit made while the command ran stays unsaved.
  if (store.getState().unsavedFilterChanges[filterId] === filterConfig) store.getState().discardFilterChanges(filterId);
  for (const prefix of catalogMutations.updateFilter.invalidates(args))
    void client.invalidateQueries({ queryKey: prefix });
}
