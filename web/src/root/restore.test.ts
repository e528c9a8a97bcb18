import { describe, expect, it } from 'vitest';
import { restoreLastSession, type StartupPreferences } from './restore';
import { isDetachedWindow, isRecordableRoute } from './windowKind';

async function restore(workspaceFromUrl: string | undefined, prefs: StartupPreferences | 'fails') {
  const done: string[] = [];
  await restoreLastSession({
    workspaceFromUrl,
    startupPreferences: () => (prefs === 'fails' ? Promise.reject('no database') : Promise.resolve(prefs)),
    selectWorkspace: (id) => done.push(`select ${id}`),
    navigate: (path) => done.push(`go ${path}`),
  });
  return done;
}

describe('restore', () => {
  it.each<[string, string | undefined, StartupPreferences | 'fails', string[]]>([
    ['nothing stored', undefined, { lastRoute: null, lastWorkspaceId: null }, []],
    [
      'route and workspace',
      undefined,
      { lastRoute: '/project/p/f', lastWorkspaceId: 'w' },
      ['select w', 'go /project/p/f'],
    ],
    ['the welcome page is not navigated to', undefined, { lastRoute: '/welcome', lastWorkspaceId: '' }, []],
    ['nor the root', undefined, { lastRoute: '/', lastWorkspaceId: null }, []],
    [
      'the URL workspace wins and nothing else is restored',
      'a b&c',
      { lastRoute: '/project/p/f', lastWorkspaceId: 'w' },
      ['select a b&c'],
    ],
    ['a failed read restores nothing', undefined, 'fails', []],
  ])('%s', async (_name, fromUrl, prefs, expected) => {
    expect(await restore(fromUrl, prefs)).toEqual(expected);
  });
});

describe('window kind', () => {
  it.each<[string, string, boolean]>([
    ['main', '/welcome', false],
    ['window-1700000000000', '/project/p', false],
    ['settings', '/settings/data', true],
    ['inspector-42', '/inspector/42', true],
    ['main', '/inspector/42', true],
  ])('%s at %s detached: %s', (label, path, detached) => {
    expect(isDetachedWindow(label, path)).toBe(detached);
  });

  it.each<[string, boolean]>([
    ['', false],
    ['/', false],
    ['/welcome', false],
    ['/settings', false],
    ['/settings/data', false],
    ['/project/p', true],
    ['/project/p/filter-1', true],
    ['/inspector/3', true],
  ])('records %s: %s', (path, recorded) => {
    expect(isRecordableRoute(path)).toBe(recorded);
  });
});
