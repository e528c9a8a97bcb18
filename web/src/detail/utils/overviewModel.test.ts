import { describe, expect, it } from 'vitest';
import type { TagValues } from '@/lib/backend/records';
import { customTags, filterCount, filtersPanel, tagValueChips, totalLogs } from './overviewModel';

const filter = (id: string, parentId: string | null = null, type: 'filter' | 'folder' = 'filter') => ({
  id,
  parentId,
  type,
  name: id,
});

const names = (panel: ReturnType<typeof filtersPanel>) => ({
  roots: panel.roots.map((f) => f.id),
  folders: panel.folders.map((g) => [g.folder.id, g.filters.map((f) => f.id)]),
});

describe('filtersPanel', () => {
  it.each([
    ['nothing', [], { roots: [], folders: [] }],
    ['only the All Logs filter', [filter('All Logs')], { roots: ['All Logs'], folders: [] }],
    [
      'roots first, then folders in answer order, a nested folder as a group of its own',
      [
        filter('f1', 'top'),
        filter('top', null, 'folder'),
        filter('r1'),
        filter('inner', 'top', 'folder'),
        filter('f2', 'inner'),
        filter('r2', ''),
        filter('f3', 'top'),
      ],
      {
        roots: ['r1', 'r2'],
        folders: [
          ['top', ['f1', 'f3']],
          ['inner', ['f2']],
        ],
      },
    ],
    [
      'filters only inside folders: no roots',
      [filter('a', null, 'folder'), filter('x', 'a')],
      { roots: [], folders: [['a', ['x']]] },
    ],
    ['an orphan is listed nowhere', [filter('orphan', 'gone')], { roots: [], folders: [] }],
    [
      'a filter whose parent is a filter is an orphan too',
      [filter('r'), filter('child', 'r')],
      { roots: ['r'], folders: [] },
    ],
    [
      'an empty folder still gets its header',
      [filter('empty', null, 'folder')],
      { roots: [], folders: [['empty', []]] },
    ],
  ])('%s', (_, filters, expected) => {
    expect(names(filtersPanel(filters))).toEqual(expected);
  });

  it('counts filters everywhere, orphans included, and no folders', () => {
    expect(filterCount([filter('a', null, 'folder'), filter('x', 'a'), filter('orphan', 'gone'), filter('r')])).toBe(3);
  });
});

describe('customTags', () => {
  const tags: TagValues = {
    log_level: [{ value: 'info', count: 100 }],
    region: [
      { value: 'b', count: 1 },
      { value: 'a', count: 1 },
      { value: 'C', count: 1 },
      { value: '10', count: 1 },
      { value: '9', count: 1 },
    ],
    user: [{ value: 'u', count: 9 }],
    LOG_LEVEL: [{ value: 'x', count: 2 }],
    'log_level ': [{ value: 'y', count: 5 }],
  };

  it('leaves out only the system key, sorts by log count, and values by code units', () => {
    expect(customTags(tags)).toEqual([
      { key: 'user', values: ['u'], count: 9 },
      { key: 'region', values: ['10', '9', 'C', 'a', 'b'], count: 5 },
      { key: 'log_level ', values: ['y'], count: 5 },
      { key: 'LOG_LEVEL', values: ['x'], count: 2 },
    ]);
  });

  it('keeps the answer order between equal counts', () => {
    const equal: TagValues = {
      b: [{ value: '1', count: 3 }],
      a: [{ value: '1', count: 3 }],
      c: [{ value: '1', count: 3 }],
    };
    expect(customTags(equal).map((t) => t.key)).toEqual(['b', 'a', 'c']);
  });

  it('is empty with nothing but the level', () => {
    expect(customTags({ log_level: [{ value: 'info', count: 1 }] })).toEqual([]);
    expect(customTags({})).toEqual([]);
  });
});

describe('tagValueChips', () => {
  const values = (n: number) => Array.from({ length: n }, (_, i) => `v${i}`);
  it.each([
    [0, 0, 0],
    [9, 9, 0],
    [10, 10, 0],
    [11, 10, 1],
    [25, 10, 15],
  ])('%i values show %i chips and %i more', (n, shown, more) => {
    const chips = tagValueChips(values(n));
    expect(chips.shown).toHaveLength(shown);
    expect(chips.more).toBe(more);
    expect(chips.shown).toEqual(values(n).slice(0, shown));
  });
});

describe('totalLogs', () => {
  it.each([
    [{}, 0],
    [{ 'p:api': 3 }, 3],
    [{ 'p:api': 12000, 'p:web': 345 }, 12345],
  ])('%j -> %i', (counts, total) => {
    expect(totalLogs(counts)).toBe(total);
  });
});
