import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import type { FilterConfig } from '@/lib/backend/records';
import { filteredCountQuery } from '@/lib/query/counts';
import { queryKeys } from '@/lib/query/keys';
import { deferred, FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { log } from '@/testing/records';
import { loadedRows, type LogPages } from './pages';
import { rowQueryOptions } from './rowQuery';

const search = (text: string): FilterConfig => ({ messageSearch: text });

describe('a superseded read', () => {
  it('typing on cancels the reads of the earlier keys and ignores their late answers', async () => {
    const bridge = new FakeBridge();
    installFakeBridge(bridge);
    const answers = new Map<string, ReturnType<typeof deferred<unknown>>>();
    const held = (name: string) => (args: Record<string, unknown>) => {
      const params = args.params as { filterConfig?: FilterConfig };
      const answer = deferred<unknown>();
      answers.set(`${name} ${params.filterConfig?.messageSearch ?? ''}`, answer);
      return answer.promise;
    };
    bridge
      .answer('get_logs', held('get_logs'))
      .answer('get_log_count', held('get_log_count'))
      .answer('cancel_call', () => true);
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, networkMode: 'always' } } });
    const rows = new QueryObserver(client, rowQueryOptions(client, 'p', search('z')));
    const count = new QueryObserver(client, filteredCountQuery('p', search('z')));
    const stops = [rows.subscribe(() => {}), count.subscribe(() => {})];
    await settle();

    // The next key: the view now wants "ze" only.
    rows.setOptions(rowQueryOptions(client, 'p', search('ze')));
    count.setOptions(filteredCountQuery('p', search('ze')));
    await settle();
    const first = bridge.calls.filter((c) => c.name !== 'cancel_call' && c.args.params !== undefined);
    const cancelled = bridge.callsOf('cancel_call').map((c) => c.args.callId);
    expect(first.every((c) => typeof bridge.callIdOf(c) === 'string')).toBe(true);
    expect(new Set(first.map((c) => bridge.callIdOf(c))).size).toBe(4);
    const earlier = first.filter(
      (c) => (c.args.params as { filterConfig: FilterConfig }).filterConfig.messageSearch === 'z',
    );
    expect(earlier).toHaveLength(2);
    expect(cancelled).toEqual(earlier.map((c) => bridge.callIdOf(c)));

    // The earlier key's answers arrive late (as a read that ended just before its cancel would): ignored.
    answers.get('get_logs z')!.resolve([log(1, { message: 'z' })]);
    answers.get('get_log_count z')!.resolve(1);
    answers.get('get_logs ze')!.resolve([log(2, { message: 'ze' })]);
    answers.get('get_log_count ze')!.resolve(7);
    await settle();
    expect(client.getQueryData(queryKeys.filteredCount('p', search('z')))).toBeUndefined();
    expect(client.getQueryData(queryKeys.filteredCount('p', search('ze')))).toBe(7);
    expect(client.getQueryData(queryKeys.rows('p', search('z')))).toBeUndefined();
    expect(client.getQueryState(queryKeys.rows('p', search('z')))?.error ?? null).toBeNull();
    expect(loadedRows(client.getQueryData<LogPages>(queryKeys.rows('p', search('ze')))!).map((r) => r.id)).toEqual([2]);
    expect(rows.getCurrentResult().isError).toBe(false);
    stops.forEach((stop) => stop());
  });
});
