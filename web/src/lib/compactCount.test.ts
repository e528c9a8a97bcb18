import { describe, expect, it } from 'vitest';
import { compactCount } from './compactCount';

describe('compactCount', () => {
  it.each([
    [1, '1'],
    [999, '999'],
    [1000, '1k'],
    [1050, '1.1k'],
    // The nearest tenth of the double itself: 1.15 lies just below its decimal, 2.35 just above.
    [1150, '1.1k'],
    [1190, '1.2k'],
    [2350, '2.4k'],
    [1150000, '1.1M'],
    [1250, '1.3k'],
    [1500, '1.5k'],
    [12000, '12k'],
    [12345, '12.3k'],
    [999949, '999.9k'],
    [999950, '1000.0k'],
    [999999, '1000.0k'],
    [1000000, '1M'],
    [1234567, '1.2M'],
    [2500000, '2.5M'],
    [1250000, '1.3M'],
    [1999999999, '2000.0M'],
    [12000000000, '12000M'],
  ])('%d reads %s', (n, text) => {
    expect(compactCount(n)).toBe(text);
  });
});
