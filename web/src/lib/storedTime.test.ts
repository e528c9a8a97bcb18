import { describe, expect, it } from 'vitest';
import { formatStoredDate, parseStoredTime } from './storedTime';

describe('parseStoredTime', () => {
  it.each([
    ['the store text, read as UTC', '2025-12-14 23:30:00', Date.UTC(2025, 11, 14, 23, 30)],
    [
      'RFC 3339 with microseconds and an offset',
      '2025-01-31T14:05:09.123456+00:00',
      Date.UTC(2025, 0, 31, 14, 5, 9, 123),
    ],
    ['RFC 3339 with Z', '2025-01-31T14:05:09Z', Date.UTC(2025, 0, 31, 14, 5, 9)],
    ['a negative offset', '2025-01-31T09:05:09-05:00', Date.UTC(2025, 0, 31, 14, 5, 9)],
    ['a half-hour offset', '2025-01-31T19:35:09+05:30', Date.UTC(2025, 0, 31, 14, 5, 9)],
  ])('%s', (_, text, ms) => {
    expect(parseStoredTime(text)).toBe(ms);
  });

  it.each(['', 't', '2025-01-31', '31/01/2025 14:05:09', '2025-01-31 14:05'])('%j is no time', (text) => {
    expect(parseStoredTime(text)).toBeNull();
  });
});

describe('formatStoredDate', () => {
  it.each([
    ['US English, month/day/year', '2025-12-14 10:00:00', 'en-US', 'UTC', '12/14/2025'],
    ['late in the UTC day stays that day in UTC', '2025-12-14 23:30:00', 'en-US', 'UTC', '12/14/2025'],
    ['and is the next day east of UTC', '2025-12-14 23:30:00', 'en-US', 'Asia/Tokyo', '12/15/2025'],
    ['and still that day west of UTC', '2025-12-14 23:30:00', 'en-US', 'America/New_York', '12/14/2025'],
    ['German order', '2025-12-14 10:00:00', 'de-DE', 'UTC', '14.12.2025'],
    ['text of no known form, as it is', 't', 'en-US', 'UTC', 't'],
  ])('%s', (_, text, locale, zone, expected) => {
    expect(formatStoredDate(text, locale, zone)).toBe(expected);
  });
});
