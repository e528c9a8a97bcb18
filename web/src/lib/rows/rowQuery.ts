import { hashKey, useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useCallback, useSyncExternalStore } from 'react';
import { invoke } from '@/lib/backend/commands';
import { dropFailure } from '@/lib/backend/failures';
import type { Bucket, FilterConfig, LogEntry } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import type { FollowState } from '@/lib/store/follow';
import {
  loadedRowBound,
  olderCursor,
  pageSize,
  reloadedPages,
  withLiveBatch,
  withOlderPage,
  type LogPages,
} from './pages';
import { rowCriteria, rowPasses, timeWindow } from './visibleRows';

// The row query: the loaded logs of one project under one filter configuration. What is kept here beside
// the query cache is the state of its loads alone; the view's state comes with each call.

interface RowLoads {
  /** Rows merged while a first load or reload of the key is under way, to be kept after its answer. */
  mergedDuringLoad: Map<string, LogEntry[]>;
  olderLoads: Map<string, Promise<void>>;
  listeners: Set<() => void>;
}

const loadsByClient = new WeakMap<QueryClient, RowLoads>();

function loadsOf(client: QueryClient): RowLoads {
  let loads = loadsByClient.get(client);
  if (!loads) {
    loads = {
      mergedDuringLoad: new Map(),
      olderLoads: new Map(),
      listeners: new Set(),
    };
    loadsByClient.set(client, loads);
  }
  return loads;
}

export function rowQueryOptions(client: QueryClient, projectId: string, filterConfig: FilterConfig) {
  const queryKey = queryKeys.rows(projectId, filterConfig);
  return {
    queryKey,
    // A reload always returns to the newest page: the view then follows live rows again without a gap.
    // The query's signal stops the backend's read when the key is left (see `invokeRaw`).
    queryFn: async ({ signal }: { signal: AbortSignal }): Promise<LogPages> => {
      const loads = loadsOf(client);
      const hash = hashKey(queryKey);
      const merged: LogEntry[] = [];
      loads.mergedDuringLoad.set(hash, merged);
      try {
        const answer = await invoke('get_logs', { params: { projectId, filterConfig, limit: pageSize } }, signal);
        return reloadedPages(answer, merged);
      } finally {
        if (loads.mergedDuringLoad.get(hash) === merged) loads.mergedDuringLoad.delete(hash);
      }
    },
    staleTime: 0,
    refetchOnWindowFocus: false,
    // Merges rebuild only the live end; a deep comparison of every loaded row on each batch would cost
    // more than the merge itself once whole pages shift out at the front.
    structuralSharing: false,
  } as const;
}

/**
 * Following again: the row queries in view that held live rows back reload, so that they end at the newest
 * rows again. One out of view reloads anyway when it is shown again (its rows are always stale).
 */
export function reloadHeldRows(client: QueryClient): void {
  for (const query of client.getQueryCache().findAll({ queryKey: rowKeyPrefix, type: 'active' })) {
    if ((query.state.data as LogPages | undefined)?.heldBack !== undefined) reloadRows(client, query.queryKey);
  }
}

/** A reload of rows that held live rows back; one that fails keeps them until the next live batch tries again. */
function reloadRows(client: QueryClient, queryKey: readonly unknown[]): void {
  void client.refetchQueries({ queryKey, exact: true });
}

const rowKeyPrefix = queryKeys.rows('', {}).slice(0, 3);

/** Which live rows the table of this configuration shows, read against the clock when first asked. */
function shownRows(client: QueryClient, projectId: string, filterConfig: FilterConfig): (row: LogEntry) => boolean {
  let shows: ((row: LogEntry) => boolean) | null = null;
  return (row) => {
    if (shows === null) {
      const buckets = client.getQueryData<Bucket[]>(queryKeys.bucketList(projectId)) ?? [];
      const criteria = rowCriteria(filterConfig, buckets);
      const window = timeWindow(criteria.timeRange, Date.now());
      shows = (r) => rowPasses(r, criteria, window);
    }
    return shows(row);
  };
}

/**
 * Merges a live batch into the cached row query of (project, configuration); an uncached one is left alone.
 * While a list in view does not follow its end, its rows at the front stay (see `loadedRowBound`), and
 * live rows past the held bound are counted by whether that list would show them.
 */
export function mergeLiveBatch(
  client: QueryClient,
  projectId: string,
  filterConfig: FilterConfig,
  logs: readonly LogEntry[],
  follow: FollowState,
): void {
  const queryKey = queryKeys.rows(projectId, filterConfig);
  const pending = loadsOf(client).mergedDuringLoad.get(hashKey(queryKey));
  if (pending) {
    pending.push(...logs);
    if (pending.length > loadedRowBound) pending.splice(0, pending.length - loadedRowBound);
  }
  const query = client.getQueryCache().find<LogPages>({ queryKey, exact: true });
  if (query?.state.data === undefined) return;
  const inView = query.getObserversCount() > 0;
  const holdFront = inView && !follow.follows;
  const shows = shownRows(client, projectId, filterConfig);
  const data = client.setQueryData<LogPages>(queryKey, (d) => (d ? withLiveBatch(d, logs, holdFront, shows) : d));
  // Following again with rows held back: the reload at the release failed or never came, so try once more.
  if (!holdFront && data?.heldBack !== undefined && inView && query.state.fetchStatus === 'idle') {
    reloadRows(client, queryKey);
  }
}

/**
 * Loads the page before the oldest loaded row. Its answer goes in front of the result as it stands when it
 * arrives, unless a reload replaced the front meanwhile. A failure leaves the result unchanged.
 */
export function loadOlderPage(client: QueryClient, projectId: string, filterConfig: FilterConfig): Promise<void> {
  const queryKey = queryKeys.rows(projectId, filterConfig);
  const hash = hashKey(queryKey);
  const loads = loadsOf(client);
  const running = loads.olderLoads.get(hash);
  if (running) return running;
  const cursor = olderCursor(client.getQueryData<LogPages>(queryKey));
  if (cursor === null) return Promise.resolve();
  const load = dropFailure(
    invoke('get_logs', { params: { projectId, filterConfig, limit: pageSize, beforeId: cursor } }).then((answer) => {
      client.setQueryData<LogPages>(queryKey, (data) =>
        data && olderCursor(data) === cursor ? withOlderPage(data, cursor, answer) : data,
      );
    }),
    'a failed load leaves the result unchanged',
  ).finally(() => {
    loads.olderLoads.delete(hash);
    notify(loads);
  });
  loads.olderLoads.set(hash, load);
  notify(loads);
  return load;
}

function notify(loads: RowLoads): void {
  for (const listener of loads.listeners) listener();
}

export interface RowQuery {
  /** The hashed key: it changes with the project or the configuration. */
  key: string;
  /** The loaded pages, read through `readFilterRows`; unchanged pages keep their identity between results. */
  data: LogPages | undefined;
  isFirstLoading: boolean;
  hasOlderPages: boolean;
  isLoadingOlder: boolean;
  loadOlder: () => Promise<void>;
}

export function useRowQuery(projectId: string, filterConfig: FilterConfig): RowQuery {
  const client = useQueryClient();
  const query = useQuery(rowQueryOptions(client, projectId, filterConfig));
  const hash = hashKey(queryKeys.rows(projectId, filterConfig));
  const loads = loadsOf(client);
  const isLoadingOlder = useSyncExternalStore(
    useCallback(
      (listener: () => void) => {
        loads.listeners.add(listener);
        return () => loads.listeners.delete(listener);
      },
      [loads],
    ),
    () => loads.olderLoads.has(hash),
  );
  const loadOlder = useCallback(
    () => loadOlderPage(client, projectId, filterConfig),
    // The configuration is part of the key: compare it by its hashed form.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [client, projectId, hash],
  );
  return {
    key: hash,
    data: query.data,
    isFirstLoading: query.data === undefined && query.isFetching,
    hasOlderPages: olderCursor(query.data) !== null,
    isLoadingOlder,
    loadOlder,
  };
}
