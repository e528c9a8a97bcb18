import { describe, expect, it } from 'vitest';
import type { LogEntry } from '@/lib/backend/records';
import { selectedLogsJson } from './copySelected';

function log(id: number | null, message: string): LogEntry {
  return {
    id,
    projectId: 'p',
    bucket: 'api',
    level: 'info',
    message,
    context: null,
    tags: null,
    timestamp: 1700000000000,
    traceId: null,
    userId: null,
    sessionId: null,
    env: null,
    appName: null,
    appVersion: null,
  };
}

describe('selectedLogsJson', () => {
  it('takes the loaded selected rows in row order, indented by two spaces', () => {
    const pages = [
      [log(1, 'a'), log(2, 'b')],
      [log(3, 'c'), log(null, 'no id')],
    ];
    const text = selectedLogsJson(pages, new Set([3, 1, 99]));
    expect(JSON.parse(text).map((e: LogEntry) => e.message)).toEqual(['a', 'c']);
    expect(text.split('\n')[1]).toBe('  {');
  });
});
