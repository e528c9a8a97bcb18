import { notifyManager, QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FilterConfig, LogEntry } from '@/lib/backend/records';
import { FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { ManualClock } from '@/testing/manualClock';
import { log } from '@/testing/records';
import { queryKeys } from '@/lib/query/keys';
import { createInterfaceStore, type InterfaceStore } from '@/lib/store/store';
import { totalCountQuery } from '@/lib/query/counts';
import { loadedRows, type LogPages } from '@/lib/rows/pages';
import { hiddenRowBound, liveStepMs } from '@/logs/api/liveMerge';
import { rowQueryOptions } from '@/lib/rows/rowQuery';
import { joinNotifications } from '@/lib/query/notifications';
import { subscribeBackendEvents } from './subscriptions';

let bridge: FakeBridge;
let client: QueryClient;
let store: InterfaceStore;
let stops: (() => void)[];
// The steps' pauses run on it; the page's notifications of a merge (its renders) come as they would.
let clock: ManualClock;
// Whether the page is hidden, as the test says; showing it tells the listeners.
let page: { hidden: boolean; shown: Set<() => void> };

beforeEach(() => {
  bridge = new FakeBridge();
  installFakeBridge(bridge);
  client = new QueryClient({ defaultOptions: { queries: { retry: false, networkMode: 'always', staleTime: 300000 } } });
  store = createInterfaceStore({ writePreference: () => {} });
  clock = new ManualClock();
  page = { hidden: false, shown: new Set() };
  const visibility = {
    hidden: () => page.hidden,
    onShown: (run: () => void) => {
      page.shown.add(run);
      return () => page.shown.delete(run);
    },
  };
  stops = [subscribeBackendEvents(client, store, clock, visibility)];
  bridge.answer('get_log_count', () => 0);
});

afterEach(() => stops.forEach((stop) => stop()));

const key = (config: FilterConfig) => queryKeys.rows('p', config);
const rowsOf = (config: FilterConfig) => loadedRows(client.getQueryData<LogPages>(key(config))).map((l) => l.id);
const merges = (config: FilterConfig) => client.getQueryState(key(config))?.dataUpdateCount ?? 0;
const batch = (projectId: string, logs: LogEntry[]) => bridge.fire('brevane-log-batch', { projectId, logs });

/** A view of the rows: each notification it gets is one render of the page. */
function show(config: FilterConfig) {
  client.setQueryData(key(config), { pages: [[log(1)]], pageParams: [null] });
  const observer = new QueryObserver(client, { ...rowQueryOptions(client, 'p', config), enabled: false });
  const renders = vi.fn();
  stops.push(observer.subscribe(renders));
  return renders;
}

describe('live batches while the page is busy', () => {
  it('batches that arrive before the page rendered the last merge join in one merge and one render', async () => {
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    const renders = show({});
    const before = merges({});
    batch('p', [log(2)]);
    expect(rowsOf({})).toEqual([1, 2]);

    // The page has not rendered batch 2 yet: these wait, whatever their number or project.
    batch('p', [log(3), log(4)]);
    batch('q', [log(5, { projectId: 'q' })]);
    batch('p', [log(6)]);
    batch('p', [log(7), log(8)]);
    expect(rowsOf({})).toEqual([1, 2]);

    // Rendered, they still wait for the end of the step's pause.
    await settle();
    clock.advance(liveStepMs - 1);
    expect(rowsOf({})).toEqual([1, 2]);
    clock.advance(1);
    expect(rowsOf({})).toEqual([1, 2, 3, 4, 6, 7, 8]);
    await settle();
    expect(merges({}) - before).toBe(2);
    expect(renders).toHaveBeenCalledTimes(2);
    expect(rowsOf({})).toEqual([1, 2, 3, 4, 6, 7, 8]);

    // Caught up and past the step's pause: the next batch is merged as it arrives.
    clock.advance(liveStepMs);
    batch('p', [log(9)]);
    expect(rowsOf({}).at(-1)).toBe(9);
  });

  it('a page that keeps up still renders shown rows at most once per step', async () => {
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    const renders = show({});
    batch('p', [log(2)]);
    await settle();
    expect(renders).toHaveBeenCalledTimes(1);
    // The render is through, but the step's pause is not over.
    clock.advance(liveStepMs / 2);
    batch('p', [log(3)]);
    expect(rowsOf({})).toEqual([1, 2]);
    batch('p', [log(4)]);
    clock.advance(liveStepMs / 2);
    expect(rowsOf({})).toEqual([1, 2, 3, 4]);
    await settle();
    // The two waited and went in one step.
    expect(renders).toHaveBeenCalledTimes(2);
  });

  it('a waiting batch goes to the rows that were selected when it arrived', async () => {
    client.setQueryData(queryKeys.filterList('p'), []);
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    show({});
    const edited = { messageSearch: 'x' };
    show(edited);
    batch('p', [log(2)]);
    batch('p', [log(3)]);
    store.getState().setUnsavedFilterChanges('f', edited);
    batch('p', [log(4)]);
    batch('p', [log(5)]);
    await settle();
    clock.advance(liveStepMs);
    expect(rowsOf(edited)).toEqual([1, 4, 5]);
    expect(rowsOf({})).toEqual([1, 2, 3]);
  });

  it('waiting batches reload the counts once, and a view that went away leaves nothing waiting', async () => {
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    show({});
    const total = new QueryObserver(client, totalCountQuery('p'));
    stops.push(total.subscribe(() => {}));
    await vi.waitFor(() => expect(bridge.callsOf('get_log_count')).toHaveLength(1));
    const invalidations = vi.spyOn(client, 'invalidateQueries');
    for (let i = 2; i < 12; i++) batch('p', [log(i)]);
    // With a count in view, a step's rows are merged once its counts answered (one render for both), so
    // each step takes the answer's round trip, then the render, then the step's pause.
    const steps = async (n: number) => {
      for (let i = 0; i < n; i++) {
        await settle();
        await settle();
        clock.advance(liveStepMs);
      }
      await settle();
    };
    await steps(2);
    expect(rowsOf({}).at(-1)).toBe(11);
    // The first batch at once (total, filtered, the two facet counts), the nine that waited in one step
    // (total, filtered; the facet counts wait for the end of their pause).
    expect(invalidations).toHaveBeenCalledTimes(6);

    stops.shift()!();
    batch('p', [log(12)]);
    batch('p', [log(13)]);
    await steps(2);
    expect(rowsOf({}).at(-1)).toBe(11);
  });
});

describe('live batches while the page is hidden', () => {
  const showPage = () => {
    page.hidden = false;
    page.shown.forEach((run) => run());
    clock.advance(0);
  };

  it('wait for the page to be shown and go in one step, counts and all', async () => {
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    const renders = show({});
    const total = new QueryObserver(client, totalCountQuery('p'));
    stops.push(total.subscribe(() => {}));
    await vi.waitFor(() => expect(bridge.callsOf('get_log_count')).toHaveLength(1));
    page.hidden = true;
    for (let i = 2; i < 6; i++) {
      batch('p', [log(i)]);
      await settle();
      clock.advance(liveStepMs);
    }
    // Nothing merged, rendered or counted while nobody sees the page.
    expect(rowsOf({})).toEqual([1]);
    expect(renders).not.toHaveBeenCalled();
    expect(bridge.callsOf('get_log_count')).toHaveLength(1);

    showPage();
    await vi.waitFor(() => expect(rowsOf({})).toEqual([1, 2, 3, 4, 5]));
    await settle();
    expect(renders).toHaveBeenCalledTimes(1);
    expect(bridge.callsOf('get_log_count')).toHaveLength(2);
  });

  it('go while still hidden once they hold the bound of waiting rows', async () => {
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    show({});
    page.hidden = true;
    const rows = (from: number, n: number) => Array.from({ length: n }, (_, i) => log(from + i));
    batch('p', rows(2, hiddenRowBound - 1));
    clock.advance(liveStepMs);
    expect(rowsOf({})).toEqual([1]);
    batch('p', rows(hiddenRowBound + 1, 1));
    clock.advance(0);
    expect(rowsOf({}).at(-1)).toBe(hiddenRowBound + 1);
    // The next ones wait again.
    await settle();
    clock.advance(liveStepMs);
    batch('p', rows(hiddenRowBound + 2, 1));
    clock.advance(liveStepMs);
    expect(rowsOf({}).at(-1)).toBe(hiddenRowBound + 1);
  });
});

describe('a live step on the page', () => {
  afterEach(() => notifyManager.setScheduler((run) => setTimeout(run, 0)));

  it('tells its rows and the counts it reloads in one task: one render, one frame', async () => {
    // The page's tasks run only when the test says; each records what it told.
    const tasks: (() => void)[] = [];
    joinNotifications((run) => void tasks.push(run));
    const told: string[][] = [];
    let current: string[] = [];
    const runTasks = () => {
      while (tasks.length > 0) {
        current = [];
        tasks.shift()!();
        if (current.length > 0) told.push(current);
      }
    };
    let stored = 1;
    bridge.answer('get_log_count', () => stored);
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    client.setQueryData(key({}), { pages: [[log(1)]], pageParams: [null] });
    const rows = new QueryObserver(client, { ...rowQueryOptions(client, 'p', {}), enabled: false });
    const total = new QueryObserver(client, totalCountQuery('p'));
    // As the page's views listen: each change is scheduled, then told.
    stops.push(rows.subscribe(notifyManager.batchCalls(() => current.push('rows'))));
    stops.push(total.subscribe(notifyManager.batchCalls(() => current.push('count'))));
    await settle();
    runTasks();
    told.length = 0;

    stored = 3;
    batch('p', [log(2), log(3)]);
    await vi.waitFor(() => expect(rowsOf({})).toEqual([1, 2, 3]));
    runTasks();
    expect(told).toHaveLength(1);
    expect(new Set(told[0])).toEqual(new Set(['count', 'rows']));
    expect(client.getQueryData(queryKeys.totalCount('p'))).toBe(3);
  });
});
