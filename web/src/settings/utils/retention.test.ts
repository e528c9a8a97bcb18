import { describe, expect, it } from 'vitest';
import { readRetention, retentionText, unreadableRetention } from './retention';

describe('retention text rule', () => {
  it.each([
    ['', { valid: true, days: null }],
    ['   ', { valid: true, days: null }],
    ['12', { valid: true, days: 12 }],
    [' 30 ', { valid: true, days: 30 }],
    ['12.0', { valid: true, days: 12 }],
    ['12.000', { valid: true, days: 12 }],
    ['007', { valid: true, days: 7 }],
    ['1', { valid: true, days: 1 }],
    ['2147483647', { valid: true, days: 2147483647 }],
    ['2147483648', { valid: false }],
    ['99999999999999999999', { valid: false }],
    ['0', { valid: false }],
    ['0.0', { valid: false }],
    ['-3', { valid: false }],
    ['1.5', { valid: false }],
    ['12.01', { valid: false }],
    ['1e3', { valid: false }],
    ['+5', { valid: false }],
    ['1.2.3', { valid: false }],
    ['abc', { valid: false }],
    [unreadableRetention, { valid: false }],
  ])('%j reads as %j', (text, reading) => {
    expect(readRetention(text)).toEqual(reading);
  });

  it('shows a stored value as its digits and null as the empty text', () => {
    expect(retentionText(14)).toBe('14');
    expect(retentionText(null)).toBe('');
  });
});
