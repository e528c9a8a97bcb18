import { describe, expect, it } from 'vitest';
import { formatInspectorTime } from './inspectorTime';

describe('formatInspectorTime', () => {
  it.each([
    [
      'an afternoon in US English, 12-hour clock, milliseconds after the day period',
      1765721825123,
      'Dec 14, 2025, 02:17:05 PM.123',
    ],
    ['milliseconds of 5 as .005', Date.UTC(2025, 0, 2, 3, 4, 5, 5), 'Jan 2, 2025, 03:04:05 AM.005'],
    ['no milliseconds as .000', Date.UTC(2025, 0, 2, 3, 4, 5), 'Jan 2, 2025, 03:04:05 AM.000'],
    ['the epoch', 0, 'Jan 1, 1970, 12:00:00 AM.000'],
    ['before the epoch', -1, 'Dec 31, 1969, 11:59:59 PM.999'],
  ])('%s', (_, ms, expected) => {
    expect(formatInspectorTime(ms, 'en-US', 'UTC')).toBe(expected);
  });

  it('follows the locale for order, separators and clock', () => {
    expect(formatInspectorTime(1765721825123, 'de-DE', 'UTC')).toBe('14. Dez. 2025, 14:17:05.123');
  });

  it('follows the time zone', () => {
    expect(formatInspectorTime(1765721825123, 'en-US', 'America/New_York')).toBe('Dec 14, 2025, 09:17:05 AM.123');
  });

  it.each([9e18, 8.64e15 + 1, -8.64e15 - 1, Number.MAX_SAFE_INTEGER])(
    'writes %d, which no date can hold, as the number itself',
    (ms) => {
      expect(formatInspectorTime(ms, 'en-US', 'UTC')).toBe(String(ms));
    },
  );

  it('takes the user locale and zone when none is given', () => {
    expect(formatInspectorTime(1765721825123)).toMatch(/2025.*\.123$/);
  });
});
