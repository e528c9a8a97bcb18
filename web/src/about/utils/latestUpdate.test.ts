import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it } from 'vitest';
import { queryKeys } from '@/lib/query/keys';
import { Update, type UpdateRecord } from '@/platform/updater';
import { FakeBridge, installFakeBridge } from '@/testing/fakeBridge';
import { latestUpdateQuery, updateChip, updateFreshForMs } from './latestUpdate';

const record = (version: string, rid = 1): UpdateRecord => ({
  rid,
  available: true,
  currentVersion: '0.2.0',
  version,
  date: null,
  body: null,
  rawJson: {},
});

describe('updateChip', () => {
  const offer = new Update(record('0.3.0'));
  it.each([
    ['pending', undefined, false, { kind: 'none' }],
    ['error', undefined, false, { kind: 'none' }],
    ['success', null, false, { kind: 'upToDate' }],
    ['success', new Update({ ...record('0.3.0'), available: false }), false, { kind: 'upToDate' }],
    ['success', offer, false, { kind: 'available', label: 'v0.3.0 available', disabled: false }],
    ['success', offer, true, { kind: 'available', label: 'Updating…', disabled: true }],
  ] as const)('%s with %o, updating %s', (status, update, updating, chip) => {
    expect(updateChip(status, update, updating)).toEqual(chip);
  });
});

describe('latestUpdateQuery', () => {
  let bridge: FakeBridge;
  let queryClient: QueryClient;
  beforeEach(() => {
    bridge = new FakeBridge('settings');
    installFakeBridge(bridge);
    queryClient = new QueryClient();
  });

  it('is fresh for an hour under the latest-update key and is not retried', () => {
    const options = latestUpdateQuery(queryClient);
    expect(options.queryKey).toEqual(['app', 'updates', 'latest']);
    expect(options.staleTime).toBe(updateFreshForMs);
    expect(updateFreshForMs).toBe(3600000);
    expect(options.retry).toBe(false);
  });

  it('checks with no options and lets the shell forget the offer a new answer replaces', async () => {
    let rid = 0;
    bridge.answer('shell:updater.check', () => record('0.3.0', ++rid)).answer('shell:resources.close', () => null);
    const first = await queryClient.fetchQuery(latestUpdateQuery(queryClient));
    expect(first?.version).toBe('0.3.0');
    expect(bridge.callsOf('shell:updater.check')).toEqual([{ name: 'shell:updater.check', args: {} }]);
    await queryClient.fetchQuery({ ...latestUpdateQuery(queryClient), staleTime: 0 });
    expect(bridge.callsOf('shell:resources.close').map((c) => c.args)).toEqual([{ rid: 1 }]);
    expect(queryClient.getQueryData<Update>(queryKeys.latestUpdate)?.record.rid).toBe(2);
  });

  it('answers null when there is no update, and refuses an answer of another shape', async () => {
    bridge.answer('shell:updater.check', () => null);
    expect(await queryClient.fetchQuery(latestUpdateQuery(queryClient))).toBeNull();
    bridge.answer('shell:updater.check', () => ({ version: '0.3.0' }));
    await expect(queryClient.fetchQuery({ ...latestUpdateQuery(queryClient), staleTime: 0 })).rejects.toMatch(
      /^Unexpected answer from the updater: /,
    );
  });

  it('installs by the handle only', async () => {
    bridge.answer('shell:updater.download_and_install', () => null);
    await new Update(record('0.3.0', 7)).downloadAndInstall();
    expect(bridge.callsOf('shell:updater.download_and_install').map((c) => c.args)).toEqual([{ rid: 7 }]);
  });
});
