import type { QueryClient } from '@tanstack/react-query';
import type { Unlisten } from '@/platform/bridge';
import { onEvent } from '@/lib/backend/events';
import { refreshCoalesced } from '@/lib/query/counts';
import {
  documentVisibility,
  joinLiveBatches,
  realClock,
  type LiveClock,
  type PageVisibility,
} from '@/logs/api/liveMerge';
import type { InterfaceStore } from '@/lib/store/store';
import { queryKeys } from '@/lib/query/keys';
import { reloadHeldRows } from '@/lib/rows/rowQuery';

/**
 * The window's subscriptions to the backend's data events; the returned function ends them all. `clock` is
 * what live batches wait by, `visibility` tells them whether anybody sees the page.
 */
export function subscribeBackendEvents(
  client: QueryClient,
  store: InterfaceStore,
  clock: LiveClock = realClock,
  visibility: PageVisibility = documentVisibility,
): Unlisten {
  const liveBatches = joinLiveBatches(client, () => store.getState(), clock, visibility);
  const subscriptions = [
    onEvent('brevane-log-batch', (batch) => liveBatches.add(batch)),
    onEvent('brevane-new-project', () => void client.invalidateQueries({ queryKey: queryKeys.projects })),
    onEvent(
      'brevane-new-bucket',
      (bucket) => void client.invalidateQueries({ queryKey: queryKeys.bucketList(bucket.projectId) }),
    ),
    onEvent('brevane-tags-updated', (projectId) => {
      // New tag values can arrive with every record of a stream: these refreshes must not starve either.
      refreshCoalesced(client, queryKeys.tagValues(projectId));
      refreshCoalesced(client, queryKeys.bucketLogCounts(projectId));
    }),
    // Rows held back while the list stood still reload once it follows again, so that it ends at the newest.
    store.subscribe((state, prev) => {
      if (state.follow.follows && !prev.follow.follows) reloadHeldRows(client);
    }),
  ];
  return () => {
    subscriptions.forEach((end) => end());
    liveBatches.end();
  };
}
