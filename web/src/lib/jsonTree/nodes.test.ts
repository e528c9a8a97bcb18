import { describe, expect, it } from 'vitest';
import { copyText, entriesOf, leafKind, leafText, nodeName, sizeLabel, startsOpen } from './nodes';

describe('copyText', () => {
  it.each([
    ['a text, unquoted', 'say "hi"\n', 'say "hi"\n'],
    ['an empty text', '', ''],
    ['a number', 12.5, '12.5'],
    ['false', false, 'false'],
    ['null', null, 'null'],
    ['an object, compact', { a: [1, { b: 'x' }], c: null }, '{"a":[1,{"b":"x"}],"c":null}'],
    ['an empty array', [], '[]'],
  ])('%s', (_, value, expected) => {
    expect(copyText(value)).toBe(expected);
  });
});

describe('leafText', () => {
  it.each([
    ['text with a line break and a tag', 'a\n<b>', '"a\\n<b>"'],
    ['text with a control character', 'x\u0007', '"x\\u0007"'],
    ['number', -0.5, '-0.5'],
    ['true', true, 'true'],
    ['null', null, 'null'],
  ])('%s', (_, value, expected) => {
    expect(leafText(value)).toBe(expected);
  });

  it.each([
    ['s', 'string'],
    [1, 'number'],
    [true, 'boolean'],
    [null, 'null'],
    [undefined, 'other'],
  ] as const)('kind of %j is %s', (value, kind) => {
    expect(leafKind(value)).toBe(kind);
  });
});

describe('entries and sizes', () => {
  it('keeps the object order and keys array entries by index', () => {
    expect(entriesOf({ z: 1, a: 2, __proto__x: 3 })).toEqual([
      ['z', 1],
      ['a', 2],
      ['__proto__x', 3],
    ]);
    expect(entriesOf(['x', 'y'])).toEqual([
      [0, 'x'],
      [1, 'y'],
    ]);
    // A key that JSON.parse makes an own property stays an ordinary entry.
    expect(entriesOf(JSON.parse('{"__proto__": {"polluted": true}}'))).toEqual([['__proto__', { polluted: true }]]);
  });

  it.each([
    [{}, '0 keys'],
    [{ a: 1 }, '1 key'],
    [{ a: 1, b: 2 }, '2 keys'],
    [[], '0 items'],
    [[1], '1 item'],
    [[1, 2, 3], '3 items'],
  ])('%j -> %s', (value, label) => {
    expect(sizeLabel(value)).toBe(label);
  });
});

describe('startsOpen and nodeName', () => {
  it.each([
    [1, 3, true],
    [3, 3, true],
    [4, 3, false],
    [1, 1, true],
    [2, 1, false],
    [1, 0, false],
  ])('level %i with %i open levels -> %s', (level, open, expected) => {
    expect(startsOpen(level, open)).toBe(expected);
  });

  it.each([
    [undefined, 'root'],
    [0, '[0]'],
    ['', '""'],
    ['user', 'user'],
  ])('%j is named %s', (key, name) => {
    expect(nodeName(key)).toBe(name);
  });
});
