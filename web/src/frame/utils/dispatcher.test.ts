import { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it } from 'vitest';
import type { Filter } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import { createInterfaceStore, type InterfaceStore } from '@/lib/store/store';
import { FakeBridge, installFakeBridge, settle } from '@/testing/fakeBridge';
import { filter, log } from '@/testing/records';
import { useDialogFlags } from '@/frame/store/dialogFlags';
import { dispatchMenuAction, type MenuActionContext } from './dispatcher';

let bridge: FakeBridge;
let client: QueryClient;
let store: InterfaceStore;
let effects: string[];
let clipboard: string[];
let ctx: MenuActionContext;

const saved: Filter = filter('filter-a', 'Errors', 2, {
  parentId: 'folder-1',
  filterConfig: { messageSearch: 'boom', bucketIds: ['p:api'] },
});

function created(name: string) {
  return filter('filter-new', name, 3);
}

function select(projectId: string | null, filterId: string | null): void {
  store.setState({ selectedProjectId: projectId, selectedFilterId: filterId });
}

beforeEach(() => {
  bridge = new FakeBridge();
  installFakeBridge(bridge);
  client = new QueryClient({ defaultOptions: { queries: { retry: false, networkMode: 'always' } } });
  client.setQueryData(queryKeys.filterList('p'), [saved]);
  store = createInterfaceStore({ writePreference: () => {} });
  effects = [];
  clipboard = [];
  useDialogFlags.setState({ exportDialogOpen: false, commandPaletteOpen: false, shortcutsDialogOpen: false });
  ctx = {
    store,
    queryClient: client,
    navigateToFilter: (projectId, filterId) => effects.push(`navigate ${projectId}/${filterId}`),
    back: () => effects.push('back'),
    forward: () => effects.push('forward'),
    openSettingsWindow: (section) => effects.push(`settings ${section ?? ''}`),
    openDocs: () => effects.push('docs'),
    writeClipboard: async (text) => void clipboard.push(text),
  };
});

describe('filter actions', () => {
  it('level toggles edit the effective configuration, keeping its other criteria', () => {
    select('p', 'filter-a');
    dispatchMenuAction(ctx, 'level-debug');
    expect(store.getState().unsavedFilterChanges['filter-a']).toEqual({
      messageSearch: 'boom',
      bucketIds: ['p:api'],
      tags: { log_level: ['info', 'warn', 'error', 'fatal'] },
    });
    dispatchMenuAction(ctx, 'level-debug');
    expect(store.getState().unsavedFilterChanges['filter-a']?.tags?.log_level).toEqual([
      'info',
      'warn',
      'error',
      'fatal',
      'debug',
    ]);
  });

  it('"Reset Filter" marks even an unedited filter as changed, with no criteria', () => {
    select('p', 'filter-a');
    dispatchMenuAction(ctx, 'clear-filters');
    expect(store.getState().unsavedFilterChanges).toEqual({ 'filter-a': {} });
  });

  it('"New Filter" creates a top-level filter and navigates to it without edit mode', async () => {
    bridge.answer('create_filter', () => created('New Filter'));
    select('p', null);
    dispatchMenuAction(ctx, 'new-filter');
    await settle();
    expect(bridge.callsOf('create_filter').map((c) => c.args)).toEqual([
      { projectId: 'p', parentId: null, filterType: 'filter', name: 'New Filter' },
    ]);
    expect(client.getQueryState(queryKeys.filterList('p'))?.isInvalidated).toBe(true);
    expect(effects).toEqual(['navigate p/filter-new']);
  });

  it('"Duplicate Filter" copies the unsaved configuration, else the saved one, else none', async () => {
    bridge.answer('create_filter', () => created('Filter Copy'));
    select('p', 'filter-a');
    dispatchMenuAction(ctx, 'duplicate-filter');
    store.getState().setUnsavedFilterChanges('filter-a', { messageSearch: 'edited' });
    dispatchMenuAction(ctx, 'duplicate-filter');
    select('p', 'filter-unknown');
    dispatchMenuAction(ctx, 'duplicate-filter');
    await settle();
    const sent = bridge.callsOf('create_filter').map((c) => c.args);
    expect(sent).toEqual([
      { projectId: 'p', parentId: null, filterType: 'filter', name: 'Filter Copy', filterConfig: saved.filterConfig },
      {
        projectId: 'p',
        parentId: null,
        filterType: 'filter',
        name: 'Filter Copy',
        filterConfig: { messageSearch: 'edited' },
      },
      { projectId: 'p', parentId: null, filterType: 'filter', name: 'Filter Copy' },
    ]);
    expect(effects).toEqual(['navigate p/filter-new', 'navigate p/filter-new', 'navigate p/filter-new']);
  });

  it('"Save Filter" sends nothing without unsaved changes', async () => {
    select('p', 'filter-a');
    dispatchMenuAction(ctx, 'save-filter');
    await settle();
    expect(bridge.calls).toEqual([]);
  });

  it('"Save Filter" writes only the configuration, then drops the edit and refreshes every filter list', async () => {
    bridge.answer('update_filter', () => null);
    client.setQueryData(queryKeys.filterList('other'), []);
    select('p', 'filter-a');
    store.getState().setUnsavedFilterChanges('filter-a', { tags: { log_level: ['error'] } });
    dispatchMenuAction(ctx, 'save-filter');
    await settle();
    expect(bridge.callsOf('update_filter').map((c) => c.args)).toEqual([
      { id: 'filter-a', filterConfig: { tags: { log_level: ['error'] } } },
    ]);
    expect(store.getState().hasUnsavedChanges('filter-a')).toBe(false);
    expect(client.getQueryState(queryKeys.filterList('other'))?.isInvalidated).toBe(true);
  });

  it('a refused command keeps the unsaved changes and does not navigate', async () => {
    bridge.answer('update_filter', () => {
      throw 'database is locked';
    });
    bridge.answer('create_filter', () => {
      throw 'database is locked';
    });
    select('p', 'filter-a');
    store.getState().setUnsavedFilterChanges('filter-a', {});
    dispatchMenuAction(ctx, 'save-filter');
    dispatchMenuAction(ctx, 'new-filter');
    await settle();
    expect(store.getState().hasUnsavedChanges('filter-a')).toBe(true);
    expect(effects).toEqual([]);
  });

  it('without a selected project or filter, the filter actions do nothing', async () => {
    for (const id of ['new-filter', 'save-filter', 'duplicate-filter', 'clear-filters', 'level-info', 'copy-selected'])
      dispatchMenuAction(ctx, id);
    await settle();
    expect(bridge.calls).toEqual([]);
    expect(store.getState().unsavedFilterChanges).toEqual({});
    expect(effects).toEqual([]);
    expect(clipboard).toEqual([]);
  });
});

describe('other actions', () => {
  it('"Copy Selected" copies the selected rows still loaded, in row order', async () => {
    select('p', 'filter-a');
    client.setQueryData(queryKeys.rows('p', saved.filterConfig ?? {}), {
      pages: [[log(1), log(2)], [log(3)]],
      pageParams: [7, null],
    });
    store.setState({ selectedLogIds: new Set([3, 1, 99]) });
    dispatchMenuAction(ctx, 'copy-selected');
    await settle();
    expect(clipboard).toHaveLength(1);
    expect(JSON.parse(clipboard[0] ?? '').map((e: { id: number }) => e.id)).toEqual([1, 3]);
  });

  it('"Project Data…" opens the selected project\'s settings with its id encoded, else the data page', () => {
    dispatchMenuAction(ctx, 'data-management');
    select('shop/api?x#y', 'filter-a');
    dispatchMenuAction(ctx, 'data-management');
    expect(effects).toEqual(['settings data', 'settings projects/shop%2Fapi%3Fx%23y']);
  });

  it.each([
    ['quick-switch', 'commandPaletteOpen'],
    ['export-logs', 'exportDialogOpen'],
    ['show-shortcuts', 'shortcutsDialogOpen'],
  ] as const)('%s sets %s', (id, flag) => {
    dispatchMenuAction(ctx, id);
    expect(useDialogFlags.getState()[flag]).toBe(true);
  });

  it('store, history, list-handle and documentation actions', () => {
    const scrolled: string[] = [];
    for (const id of ['toggle-sidebar', 'pause-resume', 'nav-back', 'nav-forward', 'open-docs', 'scroll-top'])
      dispatchMenuAction(ctx, id);
    store.getState().setLogListHandle({
      scrollToFirst: () => scrolled.push('first'),
      scrollToLast: () => scrolled.push('last'),
    });
    dispatchMenuAction(ctx, 'scroll-top');
    dispatchMenuAction(ctx, 'scroll-bottom');
    dispatchMenuAction(ctx, 'settings');
    dispatchMenuAction(ctx, 'no-such-item');
    expect(store.getState().sidebarCollapsed).toBe(true);
    expect(store.getState().follow.paused).toBe(true);
    expect(effects).toEqual(['back', 'forward', 'docs']);
    expect(scrolled).toEqual(['first', 'last']);
  });

  it('"Refresh Logs" marks every log query stale and nothing else', () => {
    client.setQueryData(queryKeys.totalCount('p'), 5);
    client.setQueryData(queryKeys.rows('p', {}), { pages: [[]], pageParams: [null] });
    dispatchMenuAction(ctx, 'refresh-logs');
    expect(client.getQueryState(queryKeys.totalCount('p'))?.isInvalidated).toBe(true);
    expect(client.getQueryState(queryKeys.rows('p', {}))?.isInvalidated).toBe(true);
    expect(client.getQueryState(queryKeys.filterList('p'))?.isInvalidated).toBe(false);
  });
});
