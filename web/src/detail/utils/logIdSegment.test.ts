import { describe, expect, it } from 'vitest';
import { parseLogId } from './logIdSegment';

describe('parseLogId', () => {
  it.each([
    ['42', 42],
    ['007', 7],
    ['-3', -3],
  ])('%s -> %d', (segment, id) => {
    expect(parseLogId(segment)).toBe(id);
  });

  it.each(['abc', '', '12abc', '1e3', '0x10', ' 4', '1.5'])('%j is not a number', (segment) => {
    expect(parseLogId(segment)).toBeNaN();
  });
});
