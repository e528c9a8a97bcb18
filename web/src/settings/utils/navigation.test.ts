import { describe, expect, it } from 'vitest';
import { isEntrySelected, settingsEntries } from './navigation';

const selected = (pathname: string) =>
  settingsEntries.filter((e) => isEntrySelected(pathname, e.path)).map((e) => e.label);

describe('navigation selection', () => {
  it.each([
    ['/settings/workspaces', ['Workspaces']],
    ['/settings/projects', ['Projects']],
    ['/settings/projects/', ['Projects']],
    ['/settings/projects/shop%2Fapi', ['Projects']],
    ['/settings/appearance', ['Appearance']],
    ['/settings/integrations', ['Integrations']],
    ['/settings/data', ['Data Management']],
    ['/settings/about', ['About & Help']],
    ['/settings', []],
    ['/settings/unknown', []],
  ])('%s selects %j', (pathname, labels) => {
    expect(selected(pathname)).toEqual(labels);
  });

  it('lists the six entries in order', () => {
    expect(settingsEntries.map((e) => e.label)).toEqual([
      'Workspaces',
      'Projects',
      'Appearance',
      'Integrations',
      'Data Management',
      'About & Help',
    ]);
  });
});
