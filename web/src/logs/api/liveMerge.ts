import { hashKey, notifyManager, type QueryClient } from '@tanstack/react-query';
import type { FilterConfig, LogBatchPayload, LogEntry } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';
import { facetRefreshMs, refreshThrottled, startCoalescedLoads } from '@/lib/query/counts';
import { effectiveFilterConfig } from '@/lib/filters/effectiveConfig';
import { mergeLiveBatch } from '@/lib/rows/rowQuery';
import { loadedRowBound } from '@/lib/rows/pages';
import { holdNotifications } from '@/lib/query/notifications';

/**
 * The counts a batch changes, and the loads started for them: the total and filtered counts at once; the
 * facet counts (levels and other tag values, buckets) at most every two seconds, so that they follow the
 * stream instead of waiting for a new tag value, without a scan of the project per batch. Only results in
 * view reload. A facet reload due at the end of its pause waits a while for the stream's next step, so that
 * its answer comes with that step's rows instead of in a frame of its own.
 */
function refreshCountsAfterBatch(client: QueryClient, projectId: string): Promise<void>[] {
  return [
    ...refreshThrottled(client, queryKeys.tagValues(projectId), facetRefreshMs, facetSlackMs),
    ...refreshThrottled(client, queryKeys.bucketLogCounts(projectId), facetRefreshMs, facetSlackMs),
    ...startCoalescedLoads(client, queryKeys.totalCount(projectId)),
    ...startCoalescedLoads(client, queryKeys.filteredCounts(projectId)),
  ];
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

/** How long a facet reload due at the end of its pause waits for a stream's step to start it. */
const facetSlackMs = 250;

/** Whether anybody can see the page: a hidden or minimised window's page is not shown. */
export interface PageVisibility {
  hidden(): boolean;
  /** Calls `run` each time the page is shown again; the returned function stops that. */
  onShown(run: () => void): () => void;
}

/** The page's own visibility; a page without a document (a test of the page's logic) is always shown. */
export const documentVisibility: PageVisibility = {
  hidden: () => typeof document !== 'undefined' && document.visibilityState === 'hidden',
  onShown: (run) => {
    if (typeof document === 'undefined') return () => {};
    const changed = () => {
      if (document.visibilityState !== 'hidden') run();
    };
    document.addEventListener('visibilitychange', changed);
    return () => document.removeEventListener('visibilitychange', changed);
  },
};

/**
 * While the page is hidden its batches wait, joined, for it to be shown, so that a window nobody sees
 * renders nothing; once they hold this many rows they go in one step, so that waiting stays bounded.
 */
export const hiddenRowBound = loadedRowBound;

/**
 * The least time between two steps that render shown rows: the backend's own tick. At 1,000 records a
 * second it sends 20 batches a second; each step costs the page a render, a repaint of the table and two
 * count loads, whatever its size, so a step per 100 ms shows the same rows with half the renders and loads.
 */
export const liveStepMs = 100;

/**
 * How long a step's rows wait for the counts it reloads, so that rows and counts are one frame (see
 * `lib/query/notifications`): rows first and their counts a round trip later made two frames a step, the
 * second as large as the page. Counts slower than this come in a frame of their own, as before.
 */
export const countWaitMs = 60;

/**
 * The window's live batches. While the page keeps up, each batch is handled as it arrives. A batch that
 * arrives before the page has been told of the previous merge (its render is still to come), or less than
 * `liveStepMs` after the last step that rendered, waits; then every waiting batch is handled in one step:
 * one merge per row query with their rows in arrival order, one count refresh per project, one render. A
 * page that fell behind so catches up at once instead of rendering every batch in turn. While the page is
 * hidden, batches wait for it to be shown, up to `hiddenRowBound` rows.
 */
export function joinLiveBatches(
  client: QueryClient,
  readState: () => InterfaceState,
  clock: LiveClock = realClock,
  visibility: PageVisibility = documentVisibility,
): LiveBatches {
  let waiting: Arrival[] = [];
  let waitingRows = 0;
  let rendering = false;
  let ended = false;
  let nextStepAt = -Infinity;
  let timer: (() => void) | null = null;
  const step = clock.task(() => {
    const arrivals = waiting;
    waiting = [];
    waitingRows = 0;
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
    if (waitingRows < hiddenRowBound && visibility.hidden()) return;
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

  // The step's counts reload first; its rows are merged once they answered or `countWaitMs` is over.
  const handle = (arrivals: readonly Arrival[]) => {
    rendering = true;
    // The step's pause runs from here: a wait for its counts is not added to it.
    const startedAt = clock.now();
    let merged = false;
    // The counts' answers are told with the rows, not each in a task of its own.
    const release = holdNotifications();
    let cancelWait: () => void;
    const merge = () => {
      if (merged) return;
      merged = true;
      cancelWait();
      if (!ended) mergeStep(arrivals, startedAt);
      release();
    };
    const loads = [...new Set(arrivals.map((a) => a.projectId))].flatMap((p) => refreshCountsAfterBatch(client, p));
    // No count in view: nothing to wait for.
    if (loads.length === 0) {
      cancelWait = () => {};
      merge();
      return;
    }
    cancelWait = clock.after(countWaitMs, merge);
    void Promise.all(loads).then(merge, merge);
  };

  const mergeStep = (arrivals: readonly Arrival[], startedAt: number) => {
    notifyManager.batch(() => {
      const merges = new Map<string, { projectId: string; filterConfig: FilterConfig; logs: LogEntry[] }>();
      for (const { projectId, filterConfig, logs } of arrivals) {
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
      // Scheduled after the page's own notifications of this merge: it runs as the page is told of them.
      if (shown) {
        nextStepAt = startedAt + liveStepMs;
        notifyManager.schedule(rendered);
      } else rendered();
    });
  };

  const stopShown = visibility.onShown(stepSoon);

  return {
    add(batch) {
      const arrival = arrive(batch);
      if (rendering || waiting.length > 0 || timer !== null || clock.now() < nextStepAt || visibility.hidden()) {
        waiting.push(arrival);
        waitingRows += arrival.logs.length;
        stepSoon();
      } else {
        handle([arrival]);
      }
    },
    end() {
      ended = true;
      waiting = [];
      stopShown();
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
