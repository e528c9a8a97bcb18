import { describe, expect, it } from 'vitest';
import type { LogEntry } from '@/lib/backend/records';
import { log } from '@/testing/records';
import { selectedLogsJson } from './copySelected';

const entry = (id: number | null, message: string) => log(0, { id, message, timestamp: 1700000000000 });

describe('selectedLogsJson', () => {
  it('takes the loaded selected rows in row order, indented by two spaces', () => {
    const pages = [
      [entry(1, 'a'), entry(2, 'b')],
      [entry(3, 'c'), entry(null, 'no id')],
    ];
    const text = selectedLogsJson(pages, new Set([3, 1, 99]));
    expect(JSON.parse(text).map((e: LogEntry) => e.message)).toEqual(['a', 'c']);
    expect(text.split('\n')[1]).toBe('  {');
  });
});
