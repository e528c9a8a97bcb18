import { hashKey, queryOptions, type QueryClient, type QueryKey } from '@tanstack/react-query';
import { invoke } from '@/lib/backend/commands';
import { dropFailure } from '@/lib/backend/failures';
import type { FilterConfig } from '@/lib/backend/records';
import { queryKeys } from './keys';

export const totalCountQuery = (projectId: string) =>
  queryOptions({
    queryKey: queryKeys.totalCount(projectId),
    queryFn: ({ signal }) => invoke('get_log_count', { params: { projectId } }, signal),
  });

export const filteredCountQuery = (projectId: string, filterConfig: FilterConfig) =>
  queryOptions({
    queryKey: queryKeys.filteredCount(projectId, filterConfig),
    queryFn: ({ signal }) => invoke('get_log_count', { params: { projectId, filterConfig } }, signal),
  });

export const bucketLogCountsQuery = (projectId: string) =>
  queryOptions({
    queryKey: queryKeys.bucketLogCounts(projectId),
    queryFn: ({ signal }) => invoke('get_bucket_log_counts', { projectId }, signal),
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
export function refreshCoalesced(client: QueryClient, prefix: QueryKey): Promise<boolean> {
  const started = startCoalescedLoads(client, prefix);
  // Whether any load started here, once they are all through.
  return Promise.all(started).then(() => started.length > 0);
}

/** `refreshCoalesced`'s loads that start now, each through when its answer is in the cache. */
export function startCoalescedLoads(client: QueryClient, prefix: QueryKey): Promise<void>[] {
  void client.invalidateQueries({ queryKey: prefix, refetchType: 'none' });
  const cache = client.getQueryCache();
  const state = stateOf(client);
  const started: Promise<void>[] = [];
  for (const query of cache.findAll({ queryKey: prefix })) {
    if (!query.isActive()) continue;
    const hash = query.queryHash;
    if (state.running.has(hash)) {
      state.trailing.add(hash);
      continue;
    }
    started.push(startRefresh(client, state, query.queryKey, hash));
  }
  return started;
}

function startRefresh(client: QueryClient, state: RefreshState, key: QueryKey, hash: string): Promise<void> {
  state.running.add(hash);
  return dropFailure(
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
/**
 * A reload that took this long keeps the next one at least this many times its length away. Facet counts
 * are a scan of the project's rows, so with a fixed pause their share of the program's time would grow with
 * the table under a stream (0.40 → 0.68 of a core over ten minutes at 1,000 records a second).
 */
export const facetCostFactor = 20;

/**
 * Per prefix: when its last reload started, how long that took, whether an invalidation came since that
 * start, and whether a timer waits for the pause's end.
 */
interface ThrottleState {
  last: Map<string, number>;
  cost: Map<string, number>;
  uncovered: Set<string>;
  trailing: Set<string>;
}

const throttles = new WeakMap<QueryClient, ThrottleState>();

function throttleOf(client: QueryClient): ThrottleState {
  let state = throttles.get(client);
  if (!state) {
    state = { last: new Map(), cost: new Map(), uncovered: new Set(), trailing: new Set() };
    throttles.set(client, state);
  }
  return state;
}

/**
 * Like `refreshCoalesced`, but at most once every `ms` per prefix, and never sooner than `facetCostFactor`
 * times the last reload's length: for counts that a stream of batches would otherwise reload without pause
 * (each reload a scan of the project's rows). Returns the loads it started now. An invalidation inside the
 * pause is kept for its end, so the result never stays behind the last event; the timer for it waits
 * `slackMs` more, so that a stream's next call, due about then, starts the reload itself (its caller can
 * then tell the answer with what else it changed).
 */
export function refreshThrottled(
  client: QueryClient,
  prefix: QueryKey,
  ms: number,
  slackMs = 0,
  now = Date.now(),
): Promise<void>[] {
  const hash = hashKey(prefix);
  const { last, cost, uncovered, trailing } = throttleOf(client);
  const pause = Math.max(ms, facetCostFactor * (cost.get(hash) ?? 0));
  const since = now - (last.get(hash) ?? -Infinity);
  if (since >= pause) {
    last.set(hash, now);
    uncovered.delete(hash);
    const loads = startCoalescedLoads(client, prefix);
    if (loads.length > 0) void Promise.all(loads).then(() => cost.set(hash, Date.now() - now));
    return loads;
  }
  uncovered.add(hash);
  if (trailing.has(hash)) return [];
  trailing.add(hash);
  setTimeout(
    () => {
      trailing.delete(hash);
      if (uncovered.has(hash)) refreshThrottled(client, prefix, ms, slackMs);
    },
    pause - since + slackMs,
  );
  return [];
}
