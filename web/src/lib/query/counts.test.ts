import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { refreshThrottled } from './counts';

// Facet counts follow a stream of batches, but reload at most once per pause, and always after the last.

describe('refreshThrottled', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  // Batches a fifth of a second apart from 150 ms on, until 3,950.
  const stream = [0, ...Array.from({ length: 20 }, (_, i) => 150 + 200 * i)];

  it.each<{ name: string; at: number[]; loads: number; loadMs?: number; slackMs?: number; starts?: number[] }>([
    { name: 'one batch reloads at once', at: [0], loads: 1 },
    { name: 'a burst inside the pause reloads once more, at its end', at: [0, 100, 200, 1900], loads: 2 },
    { name: 'batches a pause apart each reload', at: [0, 2000, 4000], loads: 3 },
    // A load of 200 ms keeps the next 4 s away: the batch at 2,000 waits until 4,000, the one at 2,500 joins it.
    { name: 'a slow reload stretches the pause', at: [0, 2000, 2500], loads: 2, loadMs: 200 },
    // With a slack, a stream's batch past the pause starts the reload, not the timer; after the stream's last
    // batch the timer still does, the slack later.
    { name: "a stream's own batch starts the reload", at: stream, loads: 3, slackMs: 250, starts: [0, 2150, 4400] },
    { name: 'without a slack the timer starts it', at: stream, loads: 3, starts: [0, 2000, 4000] },
    // The batch at 2,150 started the reload the batch at 150 left for the pause's end: nothing is left after.
    {
      name: 'a reload a batch started leaves the timer nothing',
      at: [0, 150, 2150],
      loads: 2,
      slackMs: 250,
      starts: [0, 2150],
    },
  ])('$name', async ({ at, loads, loadMs = 0, slackMs = 0, starts }) => {
    const client = new QueryClient();
    let fetched = 0;
    const started: number[] = [];
    const key = ['app', 'tags', { projectId: 'p' }];
    const queryFn = () => {
      started.push(Date.now());
      return new Promise<number>((resolve) => setTimeout(() => resolve(++fetched), loadMs));
    };
    const observer = new QueryObserver(client, { queryKey: key, queryFn, staleTime: Infinity });
    const stop = observer.subscribe(() => {});
    await vi.advanceTimersByTimeAsync(loadMs);
    expect(fetched).toBe(1);
    const origin = Date.now() + loadMs;
    let now = loadMs;
    for (const t of at.map((t) => t + loadMs)) {
      await vi.advanceTimersByTimeAsync(t - now);
      now = t;
      refreshThrottled(client, key, 2000, slackMs);
    }
    await vi.advanceTimersByTimeAsync(5000);
    expect(fetched - 1).toBe(loads);
    if (starts) expect(started.slice(1).map((t) => t - origin)).toEqual(starts);
    stop();
  });
});
