import { describe, expect, it } from 'vitest';
import type { Filter, Project, Workspace } from '@/lib/backend/records';
import { defaultWorkspace, filter, project, workspace } from '@/testing/records';
import { modifierText, shortcutGroups } from './shortcuts';
import { buildOptions, matchOptions, moveHighlight } from './switcher';

const workspaces: Workspace[] = [defaultWorkspace({ icon: null }), workspace('w2', { name: 'Clients', position: 1 })];
const projects: Project[] = [
  project({ id: 'shop', workspaceId: 'w2' }),
  project({ id: 'api', name: 'Api' }),
  project({ id: 'lost', workspaceId: 'w-gone', name: 'Lost' }),
];
const entry = (id: string, name: string, type: 'filter' | 'folder' = 'filter', parentId: string | null = null) =>
  filter(id, name, 0, { projectId: 'shop', parentId, type });
const cached: Record<string, Filter[]> = {
  shop: [entry('all', 'All Logs'), entry('dir', 'Folder', 'folder'), entry('in', 'Errors', 'filter', 'dir')],
};
const options = buildOptions(projects, workspaces, (id) => cached[id]);
const text = (o: { label: string; secondary: string }) => `${o.label} | ${o.secondary}`;

describe('switcher options', () => {
  it('lists each project and then its cached filters, folders left out, with workspace names', () => {
    expect(options.map(text)).toEqual([
      'Shop | Clients',
      'All Logs | Shop / Clients',
      'Errors | Shop / Clients',
      'Api | Unsorted',
      'Lost | Unsorted',
    ]);
    expect(options[2]).toEqual({
      kind: 'filter',
      label: 'Errors',
      secondary: 'Shop / Clients',
      projectId: 'shop',
      filterId: 'in',
    });
  });

  it.each([
    { typed: '', shows: 5 },
    { typed: 'clients', shows: 3 },
    { typed: '/', shows: 2 },
    { typed: 'ERR', shows: 1 },
    { typed: ' / ', shows: 2 },
    { typed: 'shop ', shows: 2 },
    { typed: ' shop', shows: 0 },
    { typed: 'unsorted', shows: 2 },
    { typed: 'zzz', shows: 0 },
  ])('"$typed" matches $shows', ({ typed, shows }) => {
    expect(matchOptions(options, typed)).toHaveLength(shows);
  });
});

describe('switcher highlight', () => {
  it.each([
    { at: 0, key: 'ArrowDown', count: 10, to: 1 },
    { at: 9, key: 'ArrowDown', count: 10, to: 0 },
    { at: 0, key: 'ArrowUp', count: 10, to: 9 },
    { at: 3, key: 'PageDown', count: 10, to: 8 },
    { at: 7, key: 'PageDown', count: 10, to: 9 },
    { at: 3, key: 'PageUp', count: 10, to: 0 },
    { at: 9, key: 'PageUp', count: 10, to: 4 },
    { at: 5, key: 'Home', count: 10, to: 0 },
    { at: 2, key: 'End', count: 10, to: 9 },
    { at: 0, key: 'ArrowDown', count: 1, to: 0 },
    { at: 0, key: 'ArrowDown', count: 0, to: undefined },
    { at: 0, key: 'a', count: 10, to: undefined },
  ])('$key from $at of $count: $to', ({ at, key, count, to }) => {
    expect(moveHighlight(at, key, count)).toBe(to);
  });
});

describe('shortcuts', () => {
  it.each([
    ['MacIntel', '\u2318'],
    ['macOS', '\u2318'],
    ['Linux x86_64', 'Ctrl'],
    ['Win32', 'Ctrl'],
    ['', 'Ctrl'],
  ])('platform %j: %s', (platform, modifier) => {
    expect(modifierText(platform)).toBe(modifier);
  });

  it('has five groups and 23 rows, each key after the modifier', () => {
    const groups = shortcutGroups('Ctrl');
    expect(groups.map((g) => g.rows.length)).toEqual([4, 5, 2, 6, 6]);
    expect(groups.flatMap((g) => g.rows).every(([, key]) => key.startsWith('Ctrl+'))).toBe(true);
    expect(groups[3]?.rows.map(([label]) => label)).not.toContain('Toggle Fatal');
  });
});
