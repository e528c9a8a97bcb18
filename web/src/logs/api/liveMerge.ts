import { hashKey, notifyManager, type QueryClient } from '@tanstack/react-query';
import type { FilterConfig, LogBatchPayload, LogEntry } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';
import { facetRefreshMs, refreshCoalesced, refreshThrottled } from '@/lib/query/counts';
import { effectiveFilterConfig } from '@/lib/filters/effectiveConfig';
import { mergeLiveBatch } from '@/lib/rows/rowQuery';

/**
 * The counts a batch changes: the total and filtered counts at once; the facet counts (levels and other
 * tag values, buckets) at most every two seconds, so that they follow the stream instead of waiting for a
 * new tag value, without a scan of the project per batch. Only results in view reload.
 */
function refreshCountsAfterBatch(client: QueryClient, projectId: string): void {
  refreshCoalesced(client, queryKeys.totalCount(projectId));
  refreshCoalesced(client, queryKeys.filteredCounts(projectId));
  refreshThrottled(client, queryKeys.tagValues(projectId), facetRefreshMs);
  refreshThrottled(client, queryKeys.bucketLogCounts(projectId), facetRefreshMs);
}

/** A batch as it arrived: its project, the configuration it goes to (none when not merged) and its rows. */
interface Arrival {
  projectId: string;
  filterConfig: FilterConfig | null;
  logs: readonly LogEntry[];
}

export interface LiveBatches {
  add(batch: LogBatchPayload): void;
  end(): void;
}

/** The clock and timers the live batches wait by; tests move a manual one. */
export interface LiveClock {
  /** Milliseconds on a clock that only moves forward. */
  now(): number;
  /** Calls `run` once after `ms`; the returned function cancels it. */
  after(ms: number, run: () => void): () => void;
  /** A task of its own that calls `run` each time it is posted; `close` ends it. */
  task(run: () => void): { post(): void; close(): void };
}

export const realClock: LiveClock = {
  now: () => performance.now(),
  after: (ms, run) => {
    const timer = setTimeout(run, ms);
    return () => clearTimeout(timer);
  },
  // A message to a channel of its own: hidden windows run no animation frames, and timers can be clamped
  // when chained.
  task: (run) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = run;
    return { post: () => channel.port2.postMessage(null), close: () => channel.port1.close() };
  },
};

/**
 * The least time between two steps that render shown rows: the backend's own tick. At 1,000 records a
 * second it sends 20 batches a second; each step costs the page a render, a repaint of the table and two
 * count loads, whatever its size, so a step per 100 ms shows the same rows with half the renders and loads.
 */
export const liveStepMs = 100;

/**
 * The window's live batches. While the page keeps up, each batch is handled as it arrives. A batch that
 * arrives before the page has been told of the previous merge (its render is still to come), or less than
 * `liveStepMs` after the last step that rendered, waits; then every waiting batch is handled in one step:
 * one merge per row query with their rows in arrival order, one count refresh per project, one render. A
 * page that fell behind so catches up at once instead of rendering every batch in turn.
 */
export function joinLiveBatches(
  client: QueryClient,
  readState: () => InterfaceState,
  clock: LiveClock = realClock,
): LiveBatches {
  let waiting: Arrival[] = [];
  let rendering = false;
  let ended = false;
  let nextStepAt = -Infinity;
  let timer: (() => void) | null = null;
  const step = clock.task(() => {
    const arrivals = waiting;
    waiting = [];
    if (!ended && arrivals.length > 0) handle(arrivals);
  });

  // The target is read when the batch arrives, as it would have been had it been handled then.
  const arrive = ({ projectId, logs }: LogBatchPayload): Arrival => {
    const state = readState();
    const merged = projectId === state.selectedProjectId && state.selectedFilterId !== null;
    const filterConfig = merged ? effectiveFilterConfig(client, state, projectId, state.selectedFilterId!) : null;
    return { projectId, filterConfig, logs };
  };

  // The waiting batches go in one step once the last render is through and the step's pause is over.
  const stepSoon = () => {
    if (ended || waiting.length === 0 || rendering || timer !== null) return;
    const pause = nextStepAt - clock.now();
    if (pause <= 0) {
      step.post();
      return;
    }
    timer = clock.after(pause, () => {
      timer = null;
      stepSoon();
    });
  };

  const rendered = () => {
    rendering = false;
    stepSoon();
  };

  const handle = (arrivals: readonly Arrival[]) => {
    notifyManager.batch(() => {
      const merges = new Map<string, { projectId: string; filterConfig: FilterConfig; logs: LogEntry[] }>();
      const projects = new Set<string>();
      for (const { projectId, filterConfig, logs } of arrivals) {
        projects.add(projectId);
        if (filterConfig === null) continue;
        const key = hashKey(queryKeys.rows(projectId, filterConfig));
        const merge = merges.get(key);
        if (merge) merge.logs.push(...logs);
        else merges.set(key, { projectId, filterConfig, logs: [...logs] });
      }
      let shown = false;
      const { follow } = readState();
      for (const { projectId, filterConfig, logs } of merges.values()) {
        mergeLiveBatch(client, projectId, filterConfig, logs, follow);
        shown ||= isShown(client, queryKeys.rows(projectId, filterConfig));
      }
      for (const projectId of projects) refreshCountsAfterBatch(client, projectId);
      // Scheduled after the page's own notifications of this merge: it runs as the page is told of them.
      if (shown) {
        rendering = true;
        nextStepAt = clock.now() + liveStepMs;
        notifyManager.schedule(rendered);
      }
    });
  };

  return {
    add(batch) {
      const arrival = arrive(batch);
      if (rendering || waiting.length > 0 || timer !== null || clock.now() < nextStepAt) {
        waiting.push(arrival);
        stepSoon();
      } else {
        handle([arrival]);
      }
    },
    end() {
      ended = true;
      waiting = [];
      timer?.();
      step.close();
    },
  };
}

/** Whether a view shows the rows of this key: only then does a merge into it cost a render. */
function isShown(client: QueryClient, queryKey: readonly unknown[]): boolean {
  const query = client.getQueryCache().find({ queryKey, exact: true });
  return query !== undefined && query.state.data !== undefined && query.getObserversCount() > 0;
}
