import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { likeMatcher } from './likeMatch';

interface Case {
  search: string;
  text: string;
  expected: boolean;
  note?: string;
}

// The same table runs the backend's search query in the store's tests, so both sides agree case by case.
const casesFile = resolve(import.meta.dirname, '../../../../tests/fixtures/like_match_cases.json');
const { cases } = JSON.parse(readFileSync(casesFile, 'utf8')) as { cases: Case[] };

const shown = (s: string) => JSON.stringify(s);

describe('the message search matches as the backend does', () => {
  it('reads the shared table', () => {
    expect(cases.length).toBeGreaterThan(50);
  });

  it.each(cases.map((c) => ({ ...c, label: `${shown(c.search)} in ${shown(c.text)}` })))(
    '$label: $expected',
    ({ search, text, expected }) => {
      expect(likeMatcher(search)(text)).toBe(expected);
    },
  );

  it('keeps no state between messages: one matcher gives each message its own answer', () => {
    const matches = likeMatcher('a%b_c');
    const texts = ['xaybzc', 'abc', 'a-b-c-', 'ab', 'AAbbCC', 'aybzc'];
    expect(texts.map((t) => matches(t))).toEqual([true, false, true, false, true, true]);
    expect(texts.map((t) => matches(t))).toEqual(texts.map((t) => likeMatcher('a%b_c')(t)));
  });

  it('stays linear on runs that almost match', () => {
    // A matcher that backtracked across the "%" runs would take minutes here.
    const text = 'a'.repeat(20_000);
    expect(likeMatcher('a%a%a%a%a%a%a%a%b')(text)).toBe(false);
    expect(likeMatcher(`${'_'.repeat(30)}b`)(text)).toBe(false);
  });
});
