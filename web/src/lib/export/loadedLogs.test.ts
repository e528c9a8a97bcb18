import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import type { Bucket, Filter, FilterConfig, LogEntry } from '@/lib/backend/records';
import { loadedLogsOfSelectedFilter } from '@/lib/export/loadedLogs';
import { queryKeys } from '@/lib/query/keys';
import { createInterfaceStore } from '@/lib/store/store';
import { bucket, filter as filterRecord, log } from '@/testing/records';

// The export dialog's "All loaded logs" holds what the table shows: the loaded rows that pass the table's own
// filter, live rows included, in the table's order.

const row = (id: number, o: Partial<LogEntry> = {}) => log(id, o) as LogEntry;
const buckets: Bucket[] = ['api', 'web'].map((name) => bucket(name));
// Two pages from the backend (older first) and the live page the batches grew, unfiltered.
const pages: LogEntry[][] = [
  [row(1, { level: 'error', message: 'boom' }), row(2, { level: 'info', message: 'fine' })],
  [row(3, { level: 'error', message: 'Boom again', bucket: 'web' }), row(4, { level: 'warn', message: 'boom?' })],
  [row(5, { level: 'info', message: 'live' }), row(6, { level: 'error', message: 'live boom', tags: { env: 'prod' } })],
];

function exported(saved: FilterConfig | null, unsaved?: FilterConfig, cachedPages = true) {
  const client = new QueryClient();
  const filter: Filter = filterRecord('f', 'Errors', 1, { filterConfig: saved });
  client.setQueryData(queryKeys.filterList('p'), [filter]);
  client.setQueryData(queryKeys.bucketList('p'), buckets);
  const store = createInterfaceStore({ writePreference: () => {} });
  store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
  if (unsaved) store.getState().setUnsavedFilterChanges('f', unsaved);
  const config = unsaved ?? saved ?? {};
  if (cachedPages) client.setQueryData(queryKeys.rows('p', config), { pages, pageParams: [] });
  const { loaded, visible } = loadedLogsOfSelectedFilter(client, store.getState());
  return { loaded: loaded.map((r) => r.id), visible: visible.map((r) => r.id) };
}

describe('export scope of the loaded logs', () => {
  it.each<{ name: string; saved: FilterConfig | null; unsaved?: FilterConfig; visible: number[] }>([
    { name: 'no configuration: every loaded row', saved: null, visible: [1, 2, 3, 4, 5, 6] },
    {
      name: 'a level choice hides live rows of other levels',
      saved: { tags: { log_level: ['error'] } },
      visible: [1, 3, 6],
    },
    {
      name: 'the search hides rows the backend never returned',
      saved: { messageSearch: 'boom' },
      visible: [1, 3, 4, 6],
    },
    { name: 'a bucket choice', saved: { bucketIds: ['p:web'] }, visible: [3] },
    { name: 'a tag choice', saved: { tags: { env: ['prod'] } }, visible: [6] },
    {
      name: 'the unsaved edit, not the saved configuration',
      saved: { messageSearch: 'boom' },
      unsaved: { tags: { log_level: ['info'] } },
      visible: [2, 5],
    },
  ])('$name', ({ saved, unsaved, visible }) => {
    expect(exported(saved, unsaved)).toEqual({ loaded: [1, 2, 3, 4, 5, 6], visible });
  });

  it('is empty without cached rows or without a selected filter', () => {
    expect(exported({ messageSearch: 'boom' }, undefined, false)).toEqual({ loaded: [], visible: [] });
    const client = new QueryClient();
    const store = createInterfaceStore({ writePreference: () => {} });
    expect(loadedLogsOfSelectedFilter(client, store.getState())).toEqual({ loaded: [], visible: [] });
  });
});
