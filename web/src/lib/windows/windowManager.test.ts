import { describe, expect, it } from 'vitest';
import { inspectorWindowOptions, mainWindowOptions, mainWindowPath, settingsPath } from './windowManager';

describe('window paths', () => {
  it.each([
    [undefined, '/settings'],
    ['data', '/settings/data'],
    ['projects/p%201', '/settings/projects/p%201'],
  ])('settings section %j -> %s', (section, path) => {
    expect(settingsPath(section)).toBe(path);
  });

  it.each([
    [undefined, '/'],
    ['workspace-1', '/?workspace=workspace-1'],
    ['a b&c=d/#', '/?workspace=a%20b%26c%3Dd%2F%23'],
  ])('main window for workspace %j -> %s', (workspaceId, path) => {
    expect(mainWindowPath(workspaceId)).toBe(path);
  });

  it('labels further main windows by time and matches the main window', () => {
    expect(mainWindowOptions(1734300000123)).toEqual({
      label: 'window-1734300000123',
      url: '/',
      title: 'Brevane',
      width: 1200,
      height: 800,
      minWidth: 800,
      minHeight: 600,
      decorations: true,
      titleBarStyle: 'overlay',
      hiddenTitle: true,
    });
  });

  it('titles an inspector with its project and log id', () => {
    expect(inspectorWindowOptions(42, 'shop api')).toMatchObject({
      label: 'inspector-42',
      url: '/inspector/42',
      title: 'shop api #42',
    });
  });
});
