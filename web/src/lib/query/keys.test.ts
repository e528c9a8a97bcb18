import type { QueryKey } from '@tanstack/react-query';
import { describe, expect, it } from 'vitest';
import { keysEqual, matchesPrefix, queryKeys } from './keys';

describe('query keys', () => {
  it.each<[string, QueryKey, QueryKey, boolean]>([
    [
      'object properties in another order',
      ['app', 'logs', 'infinite', { projectId: 'p', filterConfig: { messageSearch: 'x', tags: {} } }],
      ['app', 'logs', 'infinite', { filterConfig: { tags: {}, messageSearch: 'x' }, projectId: 'p' }],
      true,
    ],
    [
      'levels listed in another order',
      queryKeys.rows('p', { tags: { log_level: ['info', 'error'] } }),
      queryKeys.rows('p', { tags: { log_level: ['error', 'info'] } }),
      false,
    ],
    ['another project', queryKeys.totalCount('p'), queryKeys.totalCount('q'), false],
    ['same family, same project', queryKeys.filterList('p'), ['app', 'filters', { projectId: 'p' }], true],
    [
      'an absent key equals a missing one',
      queryKeys.rows('p', { messageSearch: undefined }),
      queryKeys.rows('p', {}),
      true,
    ],
  ])('%s', (_name, a, b, equal) => {
    expect(keysEqual(a, b)).toBe(equal);
  });

  it.each<[string, QueryKey, QueryKey, boolean]>([
    ['every log key under ["app","logs"]', queryKeys.rows('p', {}), queryKeys.logs, true],
    [
      'filtered counts of every configuration of p',
      queryKeys.filteredCount('p', { messageSearch: 'a' }),
      queryKeys.filteredCounts('p'),
      true,
    ],
    ['not the filtered counts of q', queryKeys.filteredCount('q', {}), queryKeys.filteredCounts('p'), false],
    ['not the total count', queryKeys.totalCount('p'), queryKeys.filteredCounts('p'), false],
    ['every filter list under ["app","filters"]', queryKeys.filterList('p'), queryKeys.filters, true],
    ['bucket log counts are not under ["app","buckets"]', queryKeys.bucketLogCounts('p'), queryKeys.buckets, false],
    ['workspace list under its own key', queryKeys.workspaceList, queryKeys.workspaceList, true],
    ['a longer prefix never matches a shorter key', queryKeys.workspaces, queryKeys.workspaceList, false],
  ])('%s', (_name, key, prefix, matches) => {
    expect(matchesPrefix(key, prefix)).toBe(matches);
  });
});
