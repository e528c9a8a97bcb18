import { beforeEach, describe, expect, it } from 'vitest';
import { deferred, FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { PreferenceWriter } from './preferences';

let bridge: FakeBridge;
beforeEach(() => {
  bridge = new FakeBridge();
  installFakeBridge(bridge);
});

describe('preference writes', () => {
  it('wait for the start-up read, keep their order and ignore failures', async () => {
    bridge.answer('set_app_preference', ({ value }) => {
      if (value === 'bad') throw 'disk full';
      return null;
    });
    const writer = new PreferenceWriter();
    const read = deferred<void>();
    writer.holdUntil(read.promise);
    writer.write('last_workspace_id', 'bad');
    writer.write('last_workspace_id', 'w');
    writer.write('last_route', '/project/p');
    await settle();
    expect(bridge.calls).toEqual([]);
    read.reject('read failed');
    await settle();
    expect(bridge.calls.map((c) => c.args)).toEqual([
      { key: 'last_workspace_id', value: 'bad' },
      { key: 'last_workspace_id', value: 'w' },
      { key: 'last_route', value: '/project/p' },
    ]);
  });
});
