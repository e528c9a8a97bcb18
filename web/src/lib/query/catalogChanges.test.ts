import { QueryClient, type QueryKey } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { CatalogChange } from '@/lib/backend/catalogChange';
import { FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { followCatalogChanges } from './catalogChanges';
import { queryKeys } from './keys';

// A main window's cache after a change announced by the settings window: what the change touched is stale,
// the rest stays fresh.

const cached: Record<string, QueryKey> = {
  workspaces: queryKeys.workspaceList,
  projects: queryKeys.projectList,
  'filters p': queryKeys.filterList('p'),
  'buckets p': queryKeys.bucketList('p'),
  'tags p': queryKeys.tagValues('p'),
  'tags q': queryKeys.tagValues('q'),
  'bucket counts p': queryKeys.bucketLogCounts('p'),
  'bucket counts q': queryKeys.bucketLogCounts('q'),
  'total p': queryKeys.totalCount('p'),
  'total q': queryKeys.totalCount('q'),
  'filtered p': queryKeys.filteredCount('p', { messageSearch: 'x' }),
  'rows p': queryKeys.rows('p', {}),
  'rows q': queryKeys.rows('q', {}),
  update: queryKeys.latestUpdate,
};

let bridge: FakeBridge;
let client: QueryClient;
let end: () => void;

beforeEach(() => {
  bridge = new FakeBridge('main');
  installFakeBridge(bridge);
  client = new QueryClient();
  for (const key of Object.values(cached)) client.setQueryData(key, 1);
  end = followCatalogChanges(client);
});
afterEach(() => end());

const stale = () =>
  Object.entries(cached)
    .filter(([, key]) => client.getQueryState(key)?.isInvalidated)
    .map(([name]) => name);

const pLogs = ['tags p', 'bucket counts p', 'total p', 'filtered p', 'rows p'];
const allLogs = ['projects', 'tags p', 'tags q', 'bucket counts p', 'bucket counts q', 'total p', 'total q'];

describe('catalog changes announced by the settings window', () => {
  it.each<{ change: CatalogChange; stale: string[] }>([
    { change: { change: 'workspaces' }, stale: ['workspaces'] },
    { change: { change: 'workspace-deleted' }, stale: ['workspaces', 'projects'] },
    { change: { change: 'projects' }, stale: ['projects'] },
    { change: { change: 'logs-cleared', projectId: 'p' }, stale: pLogs },
    { change: { change: 'logs-cleared', projectId: null }, stale: [...allLogs, 'filtered p', 'rows p', 'rows q'] },
    { change: { change: 'data-cleared' }, stale: Object.keys(cached).filter((name) => name !== 'update') },
  ])('$change.change $change.projectId', async ({ change, stale: want }) => {
    bridge.fire('catalog-changed', change);
    await settle();
    expect(stale().sort()).toEqual([...want].sort());
  });

  it('drops a payload that is no known change', async () => {
    bridge.fire('catalog-changed', { change: 'everything' });
    bridge.fire('catalog-changed', 'projects');
    await settle();
    expect(stale()).toEqual([]);
  });
});
