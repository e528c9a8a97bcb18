import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it } from 'vitest';
import type { Filter } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import { FakeBridge, installFakeBridge, type Call } from '@/testing/fakeBridge';
import { filter } from '@/testing/records';
import {
  createNewFilter,
  deleteFilterAndPickNext,
  duplicateEditedFilter,
  duplicateFilter,
  followUpFilter,
  renameFilter,
} from './commands';

const folder = filter('folder-1', 'Folder', 0, { type: 'folder' });
const saved = filter('filter-a', 'Errors', 1, { parentId: 'folder-1', filterConfig: { messageSearch: 'boom' } });
const plain = filter('filter-b', 'Plain', 2);
const created = filter('filter-new', 'whatever the backend named it', 3);

const refused = () => {
  throw 'database is locked';
};

let bridge: FakeBridge;
let client: QueryClient;

beforeEach(() => {
  bridge = new FakeBridge()
    .answer('create_filter', () => created)
    .answer('update_filter', () => null)
    .answer('delete_filter', () => null);
  installFakeBridge(bridge);
  client = new QueryClient();
  client.setQueryData(queryKeys.filterList('p'), [folder, saved, plain]);
});

describe('filter commands', () => {
  const top = { projectId: 'p', parentId: null, filterType: 'filter' };
  it.each<{
    name: string;
    run: () => Promise<unknown>;
    refuse?: string;
    sent: Call[];
    answer: unknown;
  }>([
    {
      name: '"New Filter" at the top level',
      run: () => createNewFilter(client, 'p'),
      sent: [{ name: 'create_filter', args: { ...top, name: 'New Filter' } }],
      answer: 'filter-new',
    },
    {
      name: '"New Filter" holding a configuration',
      run: () => createNewFilter(client, 'p', { messageSearch: 'x' }),
      sent: [{ name: 'create_filter', args: { ...top, name: 'New Filter', filterConfig: { messageSearch: 'x' } } }],
      answer: 'filter-new',
    },
    {
      name: 'a copy beside the filter, then its saved configuration',
      run: () => duplicateFilter(client, saved),
      sent: [
        { name: 'create_filter', args: { ...top, parentId: 'folder-1', name: 'Errors (Copy)' } },
        { name: 'update_filter', args: { id: 'filter-new', filterConfig: { messageSearch: 'boom' } } },
      ],
      answer: 'filter-new',
    },
    {
      name: 'a copy of a filter without a configuration sends only the creation',
      run: () => duplicateFilter(client, plain),
      sent: [{ name: 'create_filter', args: { ...top, name: 'Plain (Copy)' } }],
      answer: 'filter-new',
    },
    {
      name: 'a refused copy stops before the configuration',
      run: () => duplicateFilter(client, saved),
      refuse: 'create_filter',
      sent: [{ name: 'create_filter', args: { ...top, parentId: 'folder-1', name: 'Errors (Copy)' } }],
      answer: 'database is locked',
    },
    {
      name: "the menu's copy holds the unsaved edit, at the top level",
      run: () => duplicateEditedFilter(client, { unsavedFilterChanges: { 'filter-a': {} } }, 'p', 'filter-a'),
      sent: [{ name: 'create_filter', args: { ...top, name: 'Filter Copy', filterConfig: {} } }],
      answer: 'filter-new',
    },
    {
      name: "the menu's copy of a filter without a configuration holds none",
      run: () => duplicateEditedFilter(client, { unsavedFilterChanges: {} }, 'p', 'filter-b'),
      sent: [{ name: 'create_filter', args: { ...top, name: 'Filter Copy' } }],
      answer: 'filter-new',
    },
    {
      name: 'deleting answers the first other filter, skipping folders',
      run: () => deleteFilterAndPickNext(client, saved),
      sent: [{ name: 'delete_filter', args: { id: 'filter-a' } }],
      answer: 'filter-b',
    },
    {
      name: 'deleting the last filter answers none',
      run: () => {
        client.setQueryData(queryKeys.filterList('p'), [folder, plain]);
        return deleteFilterAndPickNext(client, plain);
      },
      sent: [{ name: 'delete_filter', args: { id: 'filter-b' } }],
      answer: null,
    },
    {
      name: 'a refused delete reaches the caller',
      run: () => deleteFilterAndPickNext(client, saved),
      refuse: 'delete_filter',
      sent: [{ name: 'delete_filter', args: { id: 'filter-a' } }],
      answer: 'database is locked',
    },
    {
      name: 'a rename sends the name only',
      run: () => renameFilter(client, 'filter-a', 'Boom'),
      sent: [{ name: 'update_filter', args: { id: 'filter-a', name: 'Boom' } }],
      answer: undefined,
    },
  ])('$name', async ({ run, refuse, sent, answer }) => {
    if (refuse) bridge.answer(refuse, refused);
    const settled = run().then(
      (value) => ({ value }),
      (error: unknown) => ({ error }),
    );
    expect(await settled).toEqual(refuse ? { error: answer } : { value: answer });
    expect(bridge.calls).toEqual(sent);
  });
});

describe('followUpFilter', () => {
  const entry = (id: string, parentId: string | null = null, type: 'filter' | 'folder' = 'filter'): Filter =>
    filter(id, id, 0, { parentId, type });
  const list = [entry('folder', null, 'folder'), entry('deleted'), entry('inside', 'folder'), entry('last')];
  it.each([
    { deleted: 'deleted', next: 'inside' },
    { deleted: 'inside', next: 'deleted' },
    { deleted: 'not-in-list', next: 'deleted' },
  ])('after $deleted: $next', ({ deleted, next }) => {
    expect(followUpFilter(list, deleted)?.id).toBe(next);
  });
  it('none when only folders remain or no list is cached', () => {
    expect(followUpFilter([entry('folder', null, 'folder'), entry('only')], 'only')).toBeUndefined();
    expect(followUpFilter(undefined, 'x')).toBeUndefined();
  });
});
