import { hashKey, queryOptions, type QueryClient, type QueryKey } from '@tanstack/react-query';
import { invoke } from '@/lib/backend/commands';
import { dropFailure } from '@/lib/backend/failures';
import type { FilterConfig } from '@/lib/backend/records';
import { queryKeys } from './keys';

export const totalCountQuery = (projectId: string) =>
  queryOptions({
    queryKey: queryKeys.totalCount(projectId),
    queryFn: () => invoke('get_log_count', { params: { projectId } }),
  });

export const filteredCountQuery = (projectId: string, filterConfig: FilterConfig) =>
  queryOptions({
    queryKey: queryKeys.filteredCount(projectId, filterConfig),
    queryFn: () => invoke('get_log_count', { params: { projectId, filterConfig } }),
  });

export const bucketLogCountsQuery = (projectId: string) =>
  queryOptions({
    queryKey: queryKeys.bucketLogCounts(projectId),
    queryFn: () => invoke('get_bucket_log_counts', { projectId }),
  });

interface RefreshState {
  running: Set<string>;
  trailing: Set<string>;
}

const states = new WeakMap<QueryClient, RefreshState>();

function stateOf(client: QueryClient): RefreshState {
  let state = states.get(client);
  if (!state) {
    state = { running: new Set(), trailing: new Set() };
    states.set(client, state);
  }
  return state;
}

/**
 * Invalidation for results that events refresh at a high rate (counts and tag facets under a steady stream
 * of batches). Every matching result is marked stale; each one in use reloads, but never more than one load
 * per key at a time: an invalidation that arrives while one runs asks for one more load after it, so the
 * result always catches up with the last event instead of being restarted before it can ever answer.
 */
export function refreshCoalesced(client: QueryClient, prefix: QueryKey): void {
  void client.invalidateQueries({ queryKey: prefix, refetchType: 'none' });
  const cache = client.getQueryCache();
  const state = stateOf(client);
  for (const query of cache.findAll({ queryKey: prefix })) {
    if (!query.isActive()) continue;
    const hash = query.queryHash;
    if (state.running.has(hash)) {
      state.trailing.add(hash);
      continue;
    }
    startRefresh(client, state, query.queryKey, hash);
  }
}

function startRefresh(client: QueryClient, state: RefreshState, key: QueryKey, hash: string): void {
  state.running.add(hash);
  void dropFailure(
    client.refetchQueries(
      { queryKey: key, exact: true, type: 'active' },
      { cancelRefetch: false, throwOnError: false },
    ),
    'a failed load stays in its query',
  ).finally(() => {
    state.running.delete(hash);
    if (state.trailing.delete(hash)) startRefresh(client, state, key, hash);
  });
}

/** The least time between two reloads that live batches cause of a project's facet counts. */
export const facetRefreshMs = 2000;

const lastRefresh = new WeakMap<QueryClient, Map<string, number>>();
const trailingRefresh = new WeakMap<QueryClient, Set<string>>();

/**
 * Like `refreshCoalesced`, but at most once every `ms` per prefix: for counts that a stream of batches
 * would otherwise reload without pause (each reload a scan of the project's rows). An invalidation inside
 * the pause is kept for its end, so the result never stays behind the last event.
 */
export function refreshThrottled(client: QueryClient, prefix: QueryKey, ms: number, now = Date.now()): void {
  const hash = hashKey(prefix);
  const last = lastRefresh.get(client) ?? new Map<string, number>();
  lastRefresh.set(client, last);
  const trailing = trailingRefresh.get(client) ?? new Set<string>();
  trailingRefresh.set(client, trailing);
  const since = now - (last.get(hash) ?? -Infinity);
  if (since >= ms) {
    last.set(hash, now);
    refreshCoalesced(client, prefix);
    return;
  }
  if (trailing.has(hash)) return;
  trailing.add(hash);
  setTimeout(() => {
    trailing.delete(hash);
    refreshThrottled(client, prefix, ms);
  }, ms - since);
}
