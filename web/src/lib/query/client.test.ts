import { focusManager, QueryObserver } from '@tanstack/react-query';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { settle } from '@/testing/fakeBridge';
import { createQueryClient, followWindowFocus } from './client';

afterEach(() => {
  delete (globalThis as { window?: unknown }).window;
});

describe('query client', () => {
  it('reloads stale results in use when the window regains focus, and only then', async () => {
    const target = new EventTarget();
    (globalThis as { window?: unknown }).window = target;
    followWindowFocus();
    const client = createQueryClient();
    client.mount();
    let loads = 0;
    const stale = new QueryObserver(client, { queryKey: ['app', 'x'], queryFn: () => ++loads, staleTime: 0 });
    const fresh = new QueryObserver(client, { queryKey: ['app', 'y'], queryFn: () => ++loads });
    const stops = [stale.subscribe(() => {}), fresh.subscribe(() => {})];
    await settle();
    expect(loads).toBe(2);
    target.dispatchEvent(new Event('visibilitychange'));
    await settle();
    expect(loads).toBe(2);
    target.dispatchEvent(new Event('focus'));
    await settle();
    expect(loads).toBe(3);
    // A window that is not focused still counts as focused for retries.
    expect(focusManager.isFocused()).toBe(true);
    stops.forEach((stop) => stop());
    client.unmount();
  });

  it('retries a failed load once, a second later', async () => {
    vi.useFakeTimers();
    try {
      const client = createQueryClient();
      let attempts = 0;
      const result = client
        .fetchQuery({
          queryKey: ['app', 'failing'],
          queryFn: () => {
            attempts++;
            throw 'database is locked';
          },
        })
        .catch((e: unknown) => e);
      await vi.advanceTimersByTimeAsync(999);
      expect(attempts).toBe(1);
      await vi.advanceTimersByTimeAsync(1);
      expect(await result).toBe('database is locked');
      expect(attempts).toBe(2);
    } finally {
      vi.useRealTimers();
    }
  });
});
