import { describe, expect, it } from 'vitest';
import { widestTimeOfDay } from './logTime';

const inLocale = (locale: string) => {
  const format = new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit', second: '2-digit' });
  return (ms: number) => format.format(ms);
};

describe('widestTimeOfDay', () => {
  it.each([
    ['en-US: a 12-hour time with its day period', 'en-US', '12:58:58 PM'.length],
    ['de-DE: a 24-hour time', 'de-DE', '23:58:58'.length],
  ])('%s', (_, locale, chars) => {
    expect(widestTimeOfDay((text) => text.length, inLocale(locale))).toBe(chars);
  });

  it('takes the widest hour of the day, whichever it is', () => {
    const format = (ms: number) => (new Date(ms).getHours() === 17 ? 'a much longer afternoon' : 'short');
    expect(widestTimeOfDay((text) => text.length, format)).toBe('a much longer afternoon'.length);
  });
});
