import { notifyManager, QueryClient, QueryObserver } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import { FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { ManualClock } from '@/testing/manualClock';
import { log, newestFirst } from '@/testing/records';
import { queryKeys } from '@/lib/query/keys';
import { createInterfaceStore } from '@/lib/store/store';
import { totalCountQuery } from '@/lib/query/counts';
import { joinLiveBatches } from './liveMerge';
import { heldRowBound, loadedRowBound, loadedRows, olderCursor, type LogPages } from '@/lib/rows/pages';
import { initialFollow, followState, type FollowState } from '@/lib/store/follow';
import { mergeLiveBatch, reloadHeldRows, rowQueryOptions } from '@/lib/rows/rowQuery';

describe('a steady stream', () => {
  it('an hour at 1,000 records a second keeps every row once, the rows bounded and the count current', async () => {
    const bridge = new FakeBridge();
    installFakeBridge(bridge);
    let stored = 500;
    let countLoads = 0;
    bridge.answer('get_logs', () => newestFirst(1, 500));
    // The count answers take longer than the gap between batches.
    bridge.answer('get_log_count', () => {
      countLoads++;
      const answer = stored;
      return new Promise((resolve) => setTimeout(() => resolve(answer), 5));
    });
    const client = new QueryClient({
      defaultOptions: { queries: { retry: false, networkMode: 'always', staleTime: 300000 } },
    });
    const store = createInterfaceStore({ writePreference: () => {} });
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    const stops = [
      new QueryObserver(client, rowQueryOptions(client, 'p', {})).subscribe(() => {}),
      new QueryObserver(client, totalCountQuery('p')).subscribe(() => {}),
    ];
    await settle();
    // The batches take the window's path: they join in steps, each step waits for the page to be told of
    // the last merge (told at once here) and for the step's pause on the manual clock.
    const clock = new ManualClock();
    const live = joinLiveBatches(client, () => store.getState(), clock);
    notifyManager.setScheduler(queueMicrotask);

    const batchesPerSecond = 20;
    const seconds = 3600;
    for (let second = 0; second < seconds; second++) {
      for (let b = 0; b < batchesPerSecond; b++) {
        const logs = [];
        for (let i = 0; i < 50; i++) logs.push(log(++stored));
        // Every tenth batch repeats the previous one's last record.
        if (b % 10 === 0) logs.unshift(log(stored - 50));
        live.add({ projectId: 'p', logs });
        await Promise.resolve();
        clock.advance(1000 / batchesPerSecond);
      }
      if (second % 600 === 0) await new Promise((resolve) => setTimeout(resolve, 1));
    }
    // Time for the last steps: each waits for its counts, then for the page to be told of its merge.
    for (let i = 0; i < 3; i++) {
      clock.advance(1000);
      await Promise.resolve();
    }
    live.end();
    notifyManager.setScheduler((run) => setTimeout(run, 0));
    await new Promise((resolve) => setTimeout(resolve, 50));

    const data = client.getQueryData<LogPages>(queryKeys.rows('p', {}))!;
    const rows = loadedRows(data);
    expect(rows.length).toBeLessThanOrEqual(loadedRowBound);
    expect(rows.at(-1)?.id).toBe(stored);
    expect(new Set(rows.map((r) => r.id)).size).toBe(rows.length);
    expect(olderCursor(data)).toBe(rows[0]?.id);
    expect(client.getQueryData(queryKeys.totalCount('p'))).toBe(stored);
    expect(countLoads).toBeLessThan(100);
    // The first load, then one merge per step: two batches a step, the first and the last alone.
    expect(client.getQueryState(queryKeys.rows('p', {}))?.dataUpdateCount).toBe((seconds * batchesPerSecond) / 2 + 2);
    stops.forEach((stop) => stop());
  }, 60000);
});

describe('rows held back while paused', () => {
  it('a reload that fails when following resumes is tried again by the next live batch', async () => {
    const bridge = new FakeBridge();
    installFakeBridge(bridge);
    let stored = 500;
    let failing = false;
    bridge.answer('get_logs', () =>
      failing ? Promise.reject('database is locked') : newestFirst(stored - 499, stored),
    );
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, networkMode: 'always' } } });
    const stop = new QueryObserver(client, rowQueryOptions(client, 'p', {})).subscribe(() => {});
    await settle();
    const key = queryKeys.rows('p', {});
    const stream = (count: number, follow: FollowState) => {
      const logs = [];
      for (let i = 0; i < count; i++) logs.push(log(++stored));
      mergeLiveBatch(client, 'p', {}, logs, follow);
    };

    stream(heldRowBound, followState(true, false));
    expect(client.getQueryData<LogPages>(key)?.heldBack).toBe(500);
    failing = true;
    // Following resumes.
    reloadHeldRows(client);
    await settle();
    expect(client.getQueryData<LogPages>(key)?.heldBack).toBe(500);
    failing = false;
    stream(10, initialFollow);
    await settle();
    const data = client.getQueryData<LogPages>(key)!;
    expect(data.heldBack).toBeUndefined();
    expect(loadedRows(data).at(-1)?.id).toBe(stored);
    stop();
  });
});
