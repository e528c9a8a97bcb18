import { QueryClient, QueryObserver, type QueryKey } from '@tanstack/react-query';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { defaultWorkspace, filter, workspace } from '@/testing/records';
import { catalogMutations, runMutation, workspaceListQuery, type CatalogMutation } from './catalog';
import { queryKeys } from './keys';

let bridge: FakeBridge;
let client: QueryClient;
let invalidated: QueryKey[];

beforeEach(() => {
  bridge = new FakeBridge();
  installFakeBridge(bridge);
  client = new QueryClient({ defaultOptions: { queries: { retry: false, networkMode: 'always' } } });
  invalidated = [];
  const original = client.invalidateQueries.bind(client);
  vi.spyOn(client, 'invalidateQueries').mockImplementation((filters, options) => {
    invalidated.push(filters?.queryKey ?? []);
    return original(filters, options);
  });
});

describe('catalog mutations', () => {
  it.each<[CatalogMutation, Record<string, unknown>, QueryKey[]]>([
    ['createFilter', { projectId: 'p', filterType: 'filter', name: 'n' }, [['app', 'filters', { projectId: 'p' }]]],
    ['updateFilter', { id: 'f', filterConfig: {} }, [['app', 'filters']]],
    ['deleteFilter', { id: 'f' }, [['app', 'filters']]],
    ['moveProject', { projectId: 'p', workspaceId: 'w' }, [['app', 'projects']]],
    ['renameProject', { projectId: 'p', name: 'n' }, [['app', 'projects']]],
    ['deleteProject', { projectId: 'p' }, [['app', 'projects']]],
    ['createWorkspace', { name: 'n', icon: null }, [['app', 'workspaces']]],
    ['updateWorkspace', { id: 'w', name: 'n' }, [['app', 'workspaces', 'all']]],
    [
      'deleteWorkspace',
      { id: 'w' },
      [
        ['app', 'workspaces'],
        ['app', 'projects'],
      ],
    ],
    ['reorderWorkspaces', { updates: [{ id: 'w', position: 2 }] }, [['app', 'workspaces']]],
  ])('%s sends its command and then invalidates in order', async (mutation, args, expected) => {
    const answer = { answered: mutation };
    bridge.answer(catalogMutations[mutation].command, () => answer);
    // The checked answers need their real form; the others pass through.
    if (mutation === 'createFilter') bridge.answer('create_filter', () => filter('filter-1', 'n', 1));
    if (mutation === 'createWorkspace')
      bridge.answer('create_workspace', () => workspace('workspace-1', { name: 'n', position: 1 }));
    await runMutation(client, mutation, args as never);
    expect(bridge.calls).toEqual([{ name: catalogMutations[mutation].command, args }]);
    expect(invalidated).toEqual(expected);
  });

  it('leaves absent arguments out of what it sends', async () => {
    bridge.answer('create_filter', () => filter('filter-1', 'n', 1));
    await runMutation(client, 'createFilter', { projectId: 'p', parentId: undefined, filterType: 'filter', name: 'n' });
    expect(Object.keys(bridge.calls[0]!.args)).toEqual(['projectId', 'filterType', 'name']);
  });

  it('hands a failure to the caller and invalidates nothing', async () => {
    bridge.answer('delete_workspace', () => {
      throw 'Cannot delete default workspace';
    });
    client.setQueryData(queryKeys.workspaceList, []);
    await expect(runMutation(client, 'deleteWorkspace', { id: 'default' })).rejects.toBe(
      'Cannot delete default workspace',
    );
    expect(invalidated).toEqual([]);
    expect(client.getQueryState(queryKeys.workspaceList)?.isInvalidated).toBe(false);
  });

  it('reloads a result in use at once and leaves unused ones stale for later', async () => {
    let answers = 0;
    bridge.answer('get_workspaces', () => [defaultWorkspace({ name: `v${++answers}` })]);
    bridge.answer('get_projects', () => []);
    bridge.answer('delete_workspace', () => null);
    const observer = new QueryObserver(client, workspaceListQuery());
    const stop = observer.subscribe(() => {});
    await settle();
    client.setQueryData(queryKeys.projectList, []);
    await runMutation(client, 'deleteWorkspace', { id: 'w' });
    await settle();
    expect(bridge.callsOf('get_workspaces')).toHaveLength(2);
    expect(bridge.callsOf('get_projects')).toHaveLength(0);
    expect(client.getQueryState(queryKeys.projectList)?.isInvalidated).toBe(true);
    stop();
  });
});
