import { describe, expect, it } from 'vitest';
import type { Filter, Project, Workspace } from '@/lib/backend/records';
import { filter, project as projectRecord, workspace } from '@/testing/records';
import { workspaceToSelect } from './autoSelect';
import { AutoExpander, buildTree, visibleProjects, type TreeEntry } from './tree';

const entry = (id: string, parentId: string | null = null, type: 'filter' | 'folder' = 'filter'): Filter =>
  filter(id, id, 0, { parentId, type });

/** The tree as indented ids, one per line. */
const outline = (nodes: TreeEntry[], depth = 0): string[] =>
  nodes.flatMap((n) => ['  '.repeat(depth) + n.entry.id, ...outline(n.children, depth + 1)]);

describe('buildTree', () => {
  it.each([
    { name: 'empty list', list: [], shows: [] },
    {
      name: 'top level in list order, empty parent text counting as none',
      list: [entry('b'), { ...entry('a'), parentId: '' }],
      shows: ['b', 'a'],
    },
    {
      name: 'folders nested to any depth, children in list order',
      list: [
        entry('c2', 'f2'),
        entry('f1', null, 'folder'),
        entry('f2', 'f1', 'folder'),
        entry('c1', 'f1'),
        entry('f3', 'f2', 'folder'),
        entry('c3', 'f3'),
      ],
      shows: ['f1', '  f2', '    c2', '    f3', '      c3', '  c1'],
    },
    {
      name: 'orphans and entries under a filter are shown nowhere',
      list: [entry('a'), entry('under-filter', 'a'), entry('orphan', 'gone'), entry('f', null, 'folder')],
      shows: ['a', 'f'],
    },
    {
      name: 'a folder naming itself, or two folders naming each other, is unreachable',
      list: [entry('self', 'self', 'folder'), entry('x', 'y', 'folder'), entry('y', 'x', 'folder'), entry('top')],
      shows: ['top'],
    },
    {
      name: 'repeated ids do not make the descent loop',
      list: [entry('d', null, 'folder'), entry('d', 'd', 'folder'), entry('c', 'd')],
      shows: ['d', '  d', '    c'],
    },
  ])('$name', ({ list, shows }) => {
    expect(outline(buildTree(list))).toEqual(shows);
  });
});

const project = (id: string, workspaceId = 'default'): Project => projectRecord({ id, workspaceId, name: id });

describe('visibleProjects', () => {
  const all = [project('a'), project('b', 'w2'), project('c')];
  it.each([
    { selected: 'default', shows: ['a', 'c'] },
    { selected: 'w2', shows: ['b'] },
    { selected: 'empty', shows: [] },
    { selected: null, shows: ['a', 'b', 'c'] },
  ])('workspace $selected lists $shows', ({ selected, shows }) => {
    expect(visibleProjects(all, selected).map((p) => p.id)).toEqual(shows);
  });
});

describe('AutoExpander', () => {
  it('expands each project once: a collapsed one stays collapsed, a new one comes expanded', () => {
    const expander = new AutoExpander();
    expect(expander.take([project('a'), project('b')], new Set(['b']))).toEqual(['a']);
    expect(expander.take([project('a'), project('b')], new Set())).toEqual([]);
    expect(expander.take([project('a'), project('c')], new Set())).toEqual(['c']);
  });
});

describe('workspaceToSelect', () => {
  const ws = (id: string, isDefault = false): Workspace => workspace(id, { isDefault });
  const list = [ws('w1'), ws('default', true), ws('w2')];
  it.each([
    { name: 'nothing selected', workspaces: list, selected: null, picks: 'default' },
    { name: 'a listed workspace selected', workspaces: list, selected: 'w2', picks: null },
    { name: 'a workspace that has gone', workspaces: list, selected: 'gone', picks: 'default' },
    { name: 'no default workspace', workspaces: [ws('w1')], selected: null, picks: null },
    { name: 'list not loaded', workspaces: undefined, selected: null, picks: null },
    { name: 'list not loaded, stale selection', workspaces: undefined, selected: 'gone', picks: null },
    { name: 'empty list', workspaces: [], selected: 'gone', picks: null },
  ])('$name: $picks', ({ workspaces, selected, picks }) => {
    expect(workspaceToSelect(workspaces, selected)).toBe(picks);
  });
});
