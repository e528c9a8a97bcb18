import { beforeEach, describe, expect, it } from 'vitest';
import { deferred, FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { invokeRaw, platformName, subscribe, windowLabel } from './bridge';

let bridge: FakeBridge;
beforeEach(() => {
  bridge = new FakeBridge('inspector-7', 'linux');
  installFakeBridge(bridge);
});

describe('bridge', () => {
  it('reads the injected label and platform', () => {
    expect([windowLabel(), platformName()]).toEqual(['inspector-7', 'linux']);
  });

  it('sends no absent keys and passes the error text through unchanged', async () => {
    bridge.answer('rename_project', () => {
      throw 'UNIQUE constraint failed';
    });
    await expect(invokeRaw('rename_project', { projectId: 'p', name: undefined, extra: null })).rejects.toBe(
      'UNIQUE constraint failed',
    );
    expect(bridge.calls[0]?.args).toEqual({ projectId: 'p', extra: null });
  });

  it('rejects with a text when the page runs without the shell', async () => {
    (globalThis as { window?: unknown }).window = {};
    await expect(invokeRaw('get_workspaces')).rejects.toBe('The desktop bridge is not available');
  });

  it('ends a subscription that is ended before the shell confirmed it', async () => {
    const confirmed = deferred<() => void>();
    let ended = 0;
    bridge.listen = () => confirmed.promise;
    const seen: unknown[] = [];
    const end = subscribe('menu-action', (p) => seen.push(p));
    end();
    confirmed.resolve(() => ended++);
    await settle();
    expect(ended).toBe(1);
    expect(seen).toEqual([]);
  });

  it('delivers only the payload to handlers', async () => {
    const seen: unknown[] = [];
    subscribe('menu-action', (p) => seen.push(p));
    await settle();
    bridge.fire('menu-action', 'refresh-logs');
    expect(seen).toEqual(['refresh-logs']);
  });
});
