import { describe, expect, it } from 'vitest';
import { isSystemFilter, isSystemTag } from './system-tags';

describe('isSystemTag', () => {
  it.each([
    ['log_level', true],
    ['LOG_LEVEL', false],
    ['log_level ', false],
    [' log_level', false],
    ['env', false],
  ])('%j -> %s', (key, expected) => {
    expect(isSystemTag(key)).toBe(expected);
  });
});

describe('isSystemFilter', () => {
  it.each([
    { name: 'All Logs', type: 'filter', position: 0, expected: true },
    { name: 'All logs', type: 'filter', position: 0, expected: false },
    { name: 'Everything', type: 'filter', position: 0, expected: false },
    { name: 'All Logs', type: 'folder', position: 0, expected: false },
    { name: 'All Logs', type: 'filter', position: 1, expected: false },
  ])('$name / $type / $position -> $expected', ({ expected, ...filter }) => {
    expect(isSystemFilter(filter)).toBe(expected);
  });
});
