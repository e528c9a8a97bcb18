import { QueryClient, QueryObserver, type QueryKey } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { FilterConfig, LogEntry } from '@/lib/backend/records';
import { deferred, FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { bucket, filter, log, newestFirst, project } from '@/testing/records';
import { queryKeys } from '@/lib/query/keys';
import { subscribeBackendEvents } from './subscriptions';
import { createInterfaceStore, type InterfaceStore } from '@/lib/store/store';
import { bucketLogCountsQuery, filteredCountQuery, totalCountQuery } from '@/lib/query/counts';
import { heldRowBound, loadedRows, type LogPages } from '@/lib/rows/pages';
import { loadOlderPage, rowQueryOptions } from '@/lib/rows/rowQuery';
import { bucketListQuery, filterListQuery, tagValuesQuery } from '@/lib/query/catalog';

let bridge: FakeBridge;
let client: QueryClient;
let store: InterfaceStore;
let stops: (() => void)[];

beforeEach(() => {
  bridge = new FakeBridge();
  installFakeBridge(bridge);
  client = new QueryClient({ defaultOptions: { queries: { retry: false, networkMode: 'always', staleTime: 300000 } } });
  store = createInterfaceStore({ writePreference: () => {} });
  stops = [subscribeBackendEvents(client, store)];
  bridge.answer('get_log_count', () => 0);
  bridge.answer('get_bucket_log_counts', () => ({}));
  bridge.answer('get_tag_values', () => ({}));
  bridge.answer('get_buckets', () => []);
  bridge.answer('get_projects', () => []);
});

afterEach(() => stops.forEach((stop) => stop()));

function use<T>(options: { queryKey: QueryKey }) {
  const observer = new QueryObserver<T>(client, options as never);
  stops.push(observer.subscribe(() => {}));
  return observer;
}

const rowsOf = (projectId: string, config: FilterConfig) =>
  loadedRows(client.getQueryData<LogPages>(queryKeys.rows(projectId, config))).map((l) => l.id);
const batch = (projectId: string, logs: LogEntry[]) => bridge.fire('brevane-log-batch', { projectId, logs });
const countCalls = () => bridge.callsOf('get_log_count').map((c) => c.args.params);

describe('live merge', () => {
  it("appends a batch to the selected filter's rows under its effective configuration", async () => {
    const saved = { tags: { log_level: ['error'] } };
    client.setQueryData(queryKeys.filterList('p'), [filter('f', 'F', 0, { filterConfig: saved })]);
    client.setQueryData(queryKeys.rows('p', saved), { pages: [[log(1)]], pageParams: [null] });
    client.setQueryData(queryKeys.rows('p', {}), { pages: [[log(1)]], pageParams: [null] });
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    batch('p', [log(2), log(3)]);
    batch('p', [log(4)]);
    expect(rowsOf('p', saved)).toEqual([1, 2, 3, 4]);
    expect(rowsOf('p', {})).toEqual([1]);

    // An unsaved edit moves the live rows to the edited configuration's key.
    const edited = { messageSearch: 'x' };
    store.getState().setUnsavedFilterChanges('f', edited);
    client.setQueryData(queryKeys.rows('p', edited), { pages: [[]], pageParams: [null] });
    batch('p', [log(5)]);
    expect(rowsOf('p', edited)).toEqual([5]);
    expect(rowsOf('p', saved)).toEqual([1, 2, 3, 4]);
  });

  it('merges nothing for another project, without a filter, or into an uncached row query', () => {
    client.setQueryData(queryKeys.rows('p', {}), { pages: [[log(1)]], pageParams: [null] });
    store.setState({ selectedProjectId: 'p', selectedFilterId: null });
    batch('p', [log(2)]);
    store.setState({ selectedFilterId: 'f' });
    batch('q', [log(3, { projectId: 'q' })]);
    expect(rowsOf('p', {})).toEqual([1]);
    store.setState({ selectedFilterId: 'g' });
    client.removeQueries({ queryKey: queryKeys.rows('p', {}) });
    batch('p', [log(4)]);
    expect(client.getQueryData(queryKeys.rows('p', {}))).toBeUndefined();
  });

  it('drops a batch whose payload is malformed', () => {
    client.setQueryData(queryKeys.rows('p', {}), { pages: [[log(1)]], pageParams: [null] });
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    bridge.fire('brevane-log-batch', { projectId: 'p', logs: [{ id: 2 }] });
    expect(rowsOf('p', {})).toEqual([1]);
  });

  it("reloads the batch's project's total and then filtered counts in use, whatever was merged", async () => {
    use(totalCountQuery('q'));
    use(filteredCountQuery('q', { messageSearch: 'a' }));
    use(filteredCountQuery('q', {}));
    use(totalCountQuery('p'));
    await settle();
    bridge.calls.length = 0;
    batch('q', [log(1, { projectId: 'q' })]);
    await settle();
    expect(countCalls()).toEqual([
      { projectId: 'q' },
      { projectId: 'q', filterConfig: { messageSearch: 'a' } },
      { projectId: 'q', filterConfig: {} },
    ]);
  });

  it('keeps one count load per key in flight and one more after it, so the count catches up', async () => {
    const answers: ReturnType<typeof deferred<number>>[] = [];
    bridge.answer('get_log_count', () => {
      const d = deferred<number>();
      answers.push(d);
      return d.promise;
    });
    use(totalCountQuery('p'));
    await settle();
    answers.shift()!.resolve(1);
    await settle();
    for (let i = 0; i < 20; i++) batch('p', [log(10 + i)]);
    await settle();
    expect(answers).toHaveLength(1);
    answers.shift()!.resolve(5);
    await settle();
    expect(answers).toHaveLength(1);
    expect(client.getQueryData(queryKeys.totalCount('p'))).toBe(5);
    answers.shift()!.resolve(25);
    await settle();
    expect(answers).toHaveLength(0);
    expect(client.getQueryData(queryKeys.totalCount('p'))).toBe(25);
  });

  it('marks counts not in use stale without loading them', async () => {
    client.setQueryData(queryKeys.totalCount('p'), 3);
    batch('p', [log(1)]);
    await settle();
    expect(countCalls()).toEqual([]);
    expect(client.getQueryState(queryKeys.totalCount('p'))?.isInvalidated).toBe(true);
  });
});

describe('catalog events', () => {
  it("a new tag value reloads that project's tag values, then its bucket log counts, and nothing of others", async () => {
    use(tagValuesQuery('p'));
    use(bucketLogCountsQuery('p'));
    use(tagValuesQuery('q'));
    use(bucketLogCountsQuery('q'));
    await settle();
    bridge.calls.length = 0;
    bridge.fire('brevane-tags-updated', 'p');
    await settle();
    expect(bridge.calls).toEqual([
      { name: 'get_tag_values', args: { projectId: 'p' } },
      { name: 'get_bucket_log_counts', args: { projectId: 'p' } },
    ]);
  });

  // The bucket and level counts used to wait for a new tag value, standing thousands behind the stream.
  it('a batch of known tags reloads the bucket log counts, at most once in a pause', async () => {
    use(bucketLogCountsQuery('p'));
    await settle();
    bridge.calls.length = 0;
    batch('p', [log(1)]);
    await settle();
    batch('p', [log(2)]);
    await settle();
    expect(bridge.callsOf('get_bucket_log_counts')).toHaveLength(1);
  });

  it("a new project reloads the project list; a new bucket reloads only its project's buckets", async () => {
    use({ queryKey: queryKeys.projectList, queryFn: () => [] } as never);
    use(bucketListQuery('p'));
    use(bucketListQuery('q'));
    await settle();
    bridge.calls.length = 0;
    bridge.fire('brevane-new-project', project({ id: 'n', name: 'n' }));
    bridge.fire('brevane-new-bucket', bucket('api', { id: 'q:api', projectId: 'q' }));
    await settle();
    expect(bridge.calls).toEqual([{ name: 'get_buckets', args: { projectId: 'q' } }]);
    expect(client.getQueryState(queryKeys.projectList)?.dataUpdateCount).toBe(2);
  });

  it('ends every subscription when asked', () => {
    stops.shift()!();
    client.setQueryData(queryKeys.filterList('p'), []);
    bridge.fire('brevane-new-project', project({ id: 'n', name: 'n' }));
    expect(client.getQueryState(queryKeys.filterList('p'))?.isInvalidated).toBe(false);
    client.setQueryData(queryKeys.projectList, []);
    bridge.fire('brevane-new-project', project({ id: 'n', name: 'n' }));
    expect(client.getQueryState(queryKeys.projectList)?.isInvalidated).toBe(false);
  });

  it('deleting a filter reloads the filter lists of every project in use', async () => {
    bridge.answer('get_filters', () => []);
    use(filterListQuery('p'));
    use(filterListQuery('q'));
    await settle();
    bridge.calls.length = 0;
    await client.invalidateQueries({ queryKey: queryKeys.filters });
    expect(bridge.callsOf('get_filters').map((c) => c.args.projectId)).toEqual(['p', 'q']);
  });
});

describe('row query loads', () => {
  const config = {};
  const key = queryKeys.rows('p', config);

  it('loads the newest 500, then older pages with the oldest loaded id as cursor', async () => {
    bridge.answer('get_logs', ({ params }) => {
      const { beforeId } = params as { beforeId?: number };
      return beforeId === undefined ? newestFirst(701, 1200) : newestFirst(Math.max(1, beforeId - 500), beforeId - 1);
    });
    use(rowQueryOptions(client, 'p', config));
    await settle();
    await loadOlderPage(client, 'p', config);
    await loadOlderPage(client, 'p', config);
    await loadOlderPage(client, 'p', config);
    expect(bridge.callsOf('get_logs').map((c) => c.args.params)).toEqual([
      { projectId: 'p', filterConfig: {}, limit: 500 },
      { projectId: 'p', filterConfig: {}, limit: 500, beforeId: 701 },
      { projectId: 'p', filterConfig: {}, limit: 500, beforeId: 201 },
    ]);
    expect(client.getQueryData<LogPages>(key)?.pages.map((p) => p.length)).toEqual([200, 500, 500]);
  });

  it('keeps rows that arrived while a reload was under way and drops those it already has', async () => {
    const answer = deferred<LogEntry[]>();
    bridge.answer('get_logs', () => answer.promise);
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    use(rowQueryOptions(client, 'p', config));
    await settle();
    batch('p', [log(9), log(10), log(11)]);
    expect(client.getQueryData(key)).toBeUndefined();
    answer.resolve(newestFirst(1, 10));
    await settle();
    expect(rowsOf('p', config)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
  });

  it('a reload returns to one page of the newest logs', async () => {
    let newest = 1000;
    bridge.answer('get_logs', ({ params }) => {
      const { beforeId } = params as { beforeId?: number };
      return beforeId === undefined ? newestFirst(newest - 499, newest) : newestFirst(beforeId - 500, beforeId - 1);
    });
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    use(rowQueryOptions(client, 'p', config));
    await settle();
    await loadOlderPage(client, 'p', config);
    batch('p', [log(1001)]);
    newest = 1001;
    await client.invalidateQueries({ queryKey: queryKeys.logs });
    await settle();
    const data = client.getQueryData<LogPages>(key)!;
    expect(data.pageParams).toEqual([null]);
    expect(loadedRows(data).at(-1)?.id).toBe(1001);
    expect(loadedRows(data)).toHaveLength(500);
  });

  it('a list that stands still keeps its rows, counts the shown rows past the held bound, and reloads on following', async () => {
    const errors = { tags: { log_level: ['error'] } };
    let stored = 500;
    bridge.answer('get_logs', () => newestFirst(stored - 499, stored));
    client.setQueryData(queryKeys.filterList('p'), [filter('f', 'F', 0, { filterConfig: errors })]);
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    use(rowQueryOptions(client, 'p', errors));
    await settle();
    store.getState().togglePause();
    const logs = [];
    // Up to the held bound, then ten more of which the filter shows four.
    while (stored < heldRowBound + 10) logs.push(log(++stored, { level: stored % 5 < 2 ? 'error' : 'info' }));
    batch('p', logs);
    const held = client.getQueryData<LogPages>(queryKeys.rows('p', errors))!;
    expect([loadedRows(held).length, loadedRows(held)[0]?.id, held.heldBack]).toEqual([heldRowBound, 1, 4]);

    store.getState().togglePause();
    await settle();
    const data = client.getQueryData<LogPages>(queryKeys.rows('p', errors))!;
    expect([data.heldBack, loadedRows(data).at(-1)?.id]).toEqual([undefined, stored]);
    expect(bridge.callsOf('get_logs')).toHaveLength(2);
  });

  it('an older page that a reload overtook is dropped; a failed one changes nothing', async () => {
    const older = deferred<LogEntry[]>();
    bridge.answer('get_logs', ({ params }) =>
      (params as { beforeId?: number }).beforeId ? older.promise : newestFirst(501, 1000),
    );
    use(rowQueryOptions(client, 'p', config));
    await settle();
    const loading = loadOlderPage(client, 'p', config);
    client.setQueryData<LogPages>(key, { pages: [newestFirst(1001, 1500).reverse()], pageParams: [null] });
    older.resolve(newestFirst(1, 500));
    await loading;
    expect(client.getQueryData<LogPages>(key)?.pages).toHaveLength(1);

    const failing = deferred<LogEntry[]>();
    bridge.answer('get_logs', () => failing.promise);
    const before = client.getQueryData(key);
    const second = loadOlderPage(client, 'p', config);
    failing.reject('database is locked');
    await second;
    expect(client.getQueryData(key)).toBe(before);
  });
});
