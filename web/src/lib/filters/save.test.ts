import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it } from 'vitest';
import type { Filter, FilterConfig } from '@/lib/backend/records';
import { createInterfaceStore, type InterfaceStore } from '@/lib/store/store';
import { FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { filter as filterRecord } from '@/testing/records';
import { queryKeys } from '@/lib/query/keys';
import { editedFilterConfig } from './effectiveConfig';
import { saveFilterChanges } from './save';

const filter: Filter = filterRecord('filter-a', 'Errors', 1, { filterConfig: { messageSearch: 'old' } });

let bridge: FakeBridge;
let client: QueryClient;
let store: InterfaceStore;

beforeEach(() => {
  bridge = new FakeBridge();
  installFakeBridge(bridge);
  client = new QueryClient({ defaultOptions: { queries: { retry: false, networkMode: 'always' } } });
  client.setQueryData(queryKeys.filterList('p'), [filter]);
  store = createInterfaceStore({ writePreference: () => {} });
});

const effective = () => editedFilterConfig(client, store.getState(), 'p', 'filter-a');

describe('saveFilterChanges', () => {
  it('the effective configuration never shows the old saved one between the answer and the reload', async () => {
    const edit: FilterConfig = { messageSearch: 'new' };
    bridge.answer('update_filter', () => null);
    store.getState().setUnsavedFilterChanges('filter-a', edit);
    const seen: unknown[] = [];
    const stop = store.subscribe(() => seen.push(effective()));
    client.getQueryCache().subscribe(() => seen.push(effective()));
    await saveFilterChanges(client, store, 'filter-a');
    stop();
    expect(bridge.callsOf('update_filter').map((c) => c.args)).toEqual([{ id: 'filter-a', filterConfig: edit }]);
    expect(store.getState().hasUnsavedChanges('filter-a')).toBe(false);
    expect(effective()).toEqual(edit);
    expect(seen.every((c) => JSON.stringify(c) === JSON.stringify(edit))).toBe(true);
    expect(client.getQueryState(queryKeys.filterList('p'))?.isInvalidated).toBe(true);
  });

  it('keeps an edit made while the command ran, and a refused save keeps the entry', async () => {
    let answer: () => void = () => {};
    bridge.answer('update_filter', () => new Promise<null>((resolve) => (answer = () => resolve(null))));
    store.getState().setUnsavedFilterChanges('filter-a', { messageSearch: 'first' });
    const saving = saveFilterChanges(client, store, 'filter-a');
    await settle();
    store.getState().setUnsavedFilterChanges('filter-a', { messageSearch: 'second' });
    answer();
    await saving;
    expect(store.getState().unsavedFilterChanges['filter-a']).toEqual({ messageSearch: 'second' });

    bridge.answer('update_filter', () => {
      throw 'database is locked';
    });
    await expect(saveFilterChanges(client, store, 'filter-a')).rejects.toBe('database is locked');
    expect(store.getState().unsavedFilterChanges['filter-a']).toEqual({ messageSearch: 'second' });
  });
});
