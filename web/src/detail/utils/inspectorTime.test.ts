import { describe, expect, it } from 'vitest';
import { formatInspectorTime } from './inspectorTime';

describe('formatInspectorTime', () => {
  it.each([
    // The milliseconds used to follow the day period ("02:17:05 PM.123"); they belong with the seconds.
    [
      'an afternoon in US English, 12-hour clock, milliseconds beside the seconds',
      1765721825123,
      'Dec 14, 2025, 02:17:05.123 PM',
    ],
    ['milliseconds of 5 as .005', Date.UTC(2025, 0, 2, 3, 4, 5, 5), 'Jan 2, 2025, 03:04:05.005 AM'],
    ['no milliseconds as .000', Date.UTC(2025, 0, 2, 3, 4, 5), 'Jan 2, 2025, 03:04:05.000 AM'],
    ['the epoch', 0, 'Jan 1, 1970, 12:00:00.000 AM'],
    ['before the epoch', -1, 'Dec 31, 1969, 11:59:59.999 PM'],
  ])('%s', (_, ms, expected) => {
    expect(formatInspectorTime(ms, 'en-US', 'UTC')).toBe(expected);
  });

  it('follows the locale for order, separators (of the milliseconds too) and clock', () => {
    expect(formatInspectorTime(1765721825123, 'de-DE', 'UTC')).toBe('14. Dez. 2025, 14:17:05,123');
  });

  it('follows the time zone', () => {
    expect(formatInspectorTime(1765721825123, 'en-US', 'America/New_York')).toBe('Dec 14, 2025, 09:17:05.123 AM');
  });

  it.each([9e18, 8.64e15 + 1, -8.64e15 - 1, Number.MAX_SAFE_INTEGER])(
    'writes %d, which no date can hold, as the number itself',
    (ms) => {
      expect(formatInspectorTime(ms, 'en-US', 'UTC')).toBe(String(ms));
    },
  );

  it('takes the user locale and zone when none is given', () => {
    expect(formatInspectorTime(1765721825123)).toMatch(/2025.*05[.,]123/);
  });
});
