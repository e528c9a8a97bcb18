import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import type { Filter, FilterConfig } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import { filter as filterRecord } from '@/testing/records';
import { editedFilterConfig, effectiveFilterConfig } from './effectiveConfig';

const filter = (id: string, filterConfig: Filter['filterConfig']): Filter => filterRecord(id, id, 0, { filterConfig });

describe('effective configuration', () => {
  it.each<{
    name: string;
    unsaved?: FilterConfig;
    lists: Record<string, Filter[]>;
    projectId?: string | null;
    expected: FilterConfig | null;
  }>([
    {
      name: 'the unsaved edit first',
      unsaved: { messageSearch: 'x' },
      lists: { p: [filter('f', { tags: {} })] },
      expected: { messageSearch: 'x' },
    },
    {
      name: 'else the saved configuration',
      lists: { q: [filter('g', {})], p: [filter('f', { tags: { a: ['1'] } })] },
      expected: { tags: { a: ['1'] } },
    },
    { name: 'a saved null stays null', lists: { p: [filter('f', null)] }, expected: null },
    { name: 'null when no list holds the filter', lists: {}, expected: null },
    { name: "another project's list does not count", lists: { q: [filter('f', { levels: [] })] }, expected: null },
    {
      name: 'without a project only the edit counts',
      lists: { p: [filter('f', { levels: [] })] },
      projectId: null,
      expected: null,
    },
  ])('$name', ({ unsaved, lists, projectId = 'p', expected }) => {
    const client = new QueryClient();
    for (const [id, list] of Object.entries(lists)) client.setQueryData(queryKeys.filterList(id), list);
    const state = { unsavedFilterChanges: unsaved ? { f: unsaved } : ({} as Record<string, FilterConfig>) };
    expect(editedFilterConfig(client, state, projectId, 'f')).toEqual(expected);
    if (projectId !== null) expect(effectiveFilterConfig(client, state, projectId, 'f')).toEqual(expected ?? {});
  });
});
