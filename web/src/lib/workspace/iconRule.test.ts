import { describe, expect, it } from 'vitest';
import { iconIn, lookupIcon } from './iconSet';
import { pickerButtonIconName, workspaceIconName } from './iconRule';
import { pickerIcons } from './pickerIcons';
import { submittedName } from './newWorkspace';

// A stand-in for the whole icon set (a plain object, so that it inherits what every object has); the page
// loads the real one, which the browser tests look into.
const stub = () => null;
const set: Record<string, unknown> = Object.fromEntries(
  ['Inbox', 'GridView', 'Code', 'HomeOutlined', 'AcUnitTwoTone'].map((name) => [name, stub]),
);
const known = (name: string) => iconIn(set, name) !== null;

describe('workspace icon', () => {
  it.each([
    // The lookup is case-sensitive: the seeded default workspace's "inbox" falls back to Inbox.
    { icon: 'inbox', isDefault: true, shows: 'Inbox' },
    { icon: null, isDefault: true, shows: 'Inbox' },
    { icon: '', isDefault: true, shows: 'Inbox' },
    { icon: 'Code', isDefault: true, shows: 'Code' },
    { icon: 'Code', isDefault: false, shows: 'Code' },
    // A name of the set that the picker does not offer.
    { icon: 'HomeOutlined', isDefault: false, shows: 'HomeOutlined' },
    { icon: 'AcUnitTwoTone', isDefault: true, shows: 'AcUnitTwoTone' },
    { icon: 'NoSuchIcon', isDefault: false, shows: 'GridView' },
    { icon: 'NoSuchIcon', isDefault: true, shows: 'Inbox' },
    { icon: null, isDefault: false, shows: 'GridView' },
    { icon: 'code', isDefault: false, shows: 'GridView' },
    { icon: ' Code', isDefault: false, shows: 'GridView' },
    // Names every JavaScript object carries are not icons.
    { icon: 'constructor', isDefault: false, shows: 'GridView' },
    { icon: 'Constructor', isDefault: false, shows: 'GridView' },
    { icon: '__proto__', isDefault: true, shows: 'Inbox' },
    { icon: 'toString', isDefault: false, shows: 'GridView' },
    { icon: 'hasOwnProperty', isDefault: false, shows: 'GridView' },
    { icon: 'default', isDefault: false, shows: 'GridView' },
  ])('$icon (default: $isDefault) shows $shows', ({ icon, isDefault, shows }) => {
    expect(workspaceIconName({ icon, isDefault }, known)).toBe(shows);
  });
});

describe('icon lookup', () => {
  it('finds every name the picker offers, in its 84-name order, without loading the whole set', () => {
    expect(pickerIcons).toHaveLength(84);
    expect(pickerIcons.slice(0, 3).map(([name]) => name)).toEqual(['Inbox', 'GridView', 'FolderOpen']);
    expect(pickerIcons.at(-1)?.[0]).toBe('Category');
    for (const [name, icon] of pickerIcons) expect(lookupIcon(name)).toBe(icon);
  });

  it.each(['constructor', '__proto__', 'valueOf', 'then', 'default', 'Object', 'code', ''])(
    '%j is no icon of a set and never throws',
    (name) => {
      expect(iconIn(set, name)).toBeNull();
      expect(iconIn(Object.create(null) as Record<string, unknown>, name)).toBeNull();
    },
  );

  it.each(['constructor', '__proto__', 'toString', 'lower', ' Code'])('%j is refused before any load', (name) => {
    expect(lookupIcon(name)).toBeNull();
  });
});

describe('icon picker button', () => {
  it.each([
    [null, 'GridView'],
    ['', 'GridView'],
    ['Code', 'Code'],
    ['NoSuchIcon', 'NoSuchIcon'],
  ])('selected %j shows %s', (selected, shows) => {
    expect(pickerButtonIconName(selected)).toBe(shows);
  });
});

describe('new workspace name', () => {
  it.each([
    ['Team', 'Team'],
    ['  Team A  ', 'Team A'],
    ['\tTeam\n', 'Team'],
    ['', null],
    ['   ', null],
  ])('%j sends %j', (typed, sent) => {
    expect(submittedName(typed)).toBe(sent);
  });
});
