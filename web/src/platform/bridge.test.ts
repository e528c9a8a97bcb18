import { beforeEach, describe, expect, it } from 'vitest';
import { deferred, FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { invokeRaw, platformName, readCancelled, subscribe, windowLabel } from './bridge';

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

  it('names a read; its abort rejects at once, sends the cancel of that call and drops the late answer', async () => {
    const answer = deferred<unknown>();
    const pending = new Promise<unknown>(() => {});
    bridge
      .answer('get_logs', (args) =>
        (args.params as { projectId: string }).projectId === 'p' ? answer.promise : pending,
      )
      .answer('cancel_call', () => true);
    const abort = new AbortController();
    const read = invokeRaw('get_logs', { params: { projectId: 'p' } }, abort.signal);
    const other = invokeRaw('get_logs', { params: { projectId: 'q' } }, new AbortController().signal);
    abort.abort();
    await expect(read).rejects.toBe(readCancelled);
    const [first, second] = bridge.callsOf('get_logs');
    expect(bridge.callIdOf(first)).toEqual(expect.any(String));
    expect(bridge.callIdOf(second)).not.toBe(bridge.callIdOf(first));
    expect(bridge.callsOf('cancel_call').map((c) => c.args)).toEqual([{ callId: bridge.callIdOf(first) }]);
    // The backend's answer for the stopped call comes later; nobody sees it, and the other read goes on.
    answer.reject(readCancelled);
    await settle();
    await expect(Promise.race([other, Promise.resolve('running')])).resolves.toBe('running');
  });

  it('sends an already aborted read nowhere, and a call without a signal unnamed', async () => {
    bridge.answer('get_logs', () => []);
    const abort = new AbortController();
    abort.abort();
    await expect(invokeRaw('get_logs', {}, abort.signal)).rejects.toBe(readCancelled);
    await invokeRaw('get_logs', {});
    expect(bridge.calls).toEqual([{ name: 'get_logs', args: {} }]);
  });
});
