import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useCallback, useSyncExternalStore } from 'react';
import type { Filter } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';

// The sidebar and the quick switcher only read the filter lists the project pages have loaded; they never
// load one. This hook redraws its caller whenever a cached filter list changes, so a reloaded list shows
// at once.

const versions = new WeakMap<QueryClient, { value: number }>();

function versionOf(client: QueryClient): { value: number } {
  let version = versions.get(client);
  if (!version) versions.set(client, (version = { value: 0 }));
  return version;
}

/** A reader of the cached filter list of a project (undefined when the cache holds none). */
export function useCachedFilterLists(): (projectId: string) => Filter[] | undefined {
  const client = useQueryClient();
  const subscribe = useCallback(
    (changed: () => void) =>
      client.getQueryCache().subscribe((event) => {
        if (event.query.queryKey[1] !== queryKeys.filters[1]) return;
        if (event.type !== 'added' && event.type !== 'removed' && event.type !== 'updated') return;
        versionOf(client).value++;
        changed();
      }),
    [client],
  );
  const version = useSyncExternalStore(subscribe, () => versionOf(client).value);
  return useCallback(
    (projectId: string) => {
      void version;
      return client.getQueryData<Filter[]>(queryKeys.filterList(projectId));
    },
    [client, version],
  );
}
