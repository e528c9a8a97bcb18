import { describe, expect, it } from 'vitest';
import type { LogEntry } from '@/lib/backend/records';
import { log } from '@/testing/records';
import { hasContextKeys, promptText, rowJson, rowsJson, rowsText } from './copyFormats';

const row = (o: Partial<LogEntry>) => log(1, o) as LogEntry;

describe('copy formats', () => {
  it('the JSON of a row: record member order, two-space indent, non-ASCII kept, absent members null', () => {
    const entry = { ...row({ message: 'Grüße 👋', context: { z: 1, a: { k: [] }, e: {} }, tags: { b: '2', a: '1' } }) };
    delete (entry as Partial<LogEntry>).appVersion;
    // Received in another member order.
    const shuffled = Object.fromEntries(Object.entries(entry).reverse()) as LogEntry;
    expect(rowJson(shuffled)).toBe(
      [
        '{',
        '  "id": 1,',
        '  "projectId": "p",',
        '  "bucket": "api",',
        '  "level": "info",',
        '  "message": "Grüße 👋",',
        '  "context": {',
        '    "z": 1,',
        '    "a": {',
        '      "k": []',
        '    },',
        '    "e": {}',
        '  },',
        '  "tags": {',
        '    "b": "2",',
        '    "a": "1"',
        '  },',
        '  "timestamp": 1700000000001,',
        '  "traceId": null,',
        '  "userId": null,',
        '  "sessionId": null,',
        '  "env": null,',
        '  "appName": null,',
        '  "appVersion": null',
        '}',
      ].join('\n'),
    );
    expect(rowsJson([])).toBe('[]');
  });

  it.each([
    { context: null, keys: false },
    { context: false, keys: false },
    { context: 0, keys: false },
    { context: 12, keys: false },
    { context: '', keys: false },
    { context: {}, keys: false },
    { context: [], keys: false },
    { context: 'x', keys: true },
    { context: [0], keys: true },
    { context: { a: null }, keys: true },
  ])('context $context has keys: $keys', ({ context, keys }) => {
    expect(hasContextKeys(context)).toBe(keys);
  });

  it.each([
    {
      name: 'the example row',
      row: row({ level: 'warn', message: 'Disk almost full', timestamp: 0, projectId: 'p1', tags: { region: 'eu' } }),
      text: '[WARN] Disk almost full\nTimestamp: 1970-01-01T00:00:00.000Z\nProject: p1\nBucket: api\nTags: region=eu',
    },
    {
      name: 'tags and an object context',
      row: row({ level: 'error', message: 'boom', timestamp: 0, tags: { a: '1', b: '2' }, context: { k: true } }),
      text:
        '[ERROR] boom\nTimestamp: 1970-01-01T00:00:00.000Z\nProject: p\nBucket: api\nTags: a=1, b=2\n' +
        'Context:\n```json\n{\n  "k": true\n}\n```',
    },
    {
      name: 'a string context is a JSON string; empty tags give no line',
      row: row({ message: 'm', timestamp: 1, tags: {}, context: 'ctx "q"' }),
      text: '[INFO] m\nTimestamp: 1970-01-01T00:00:00.001Z\nProject: p\nBucket: api\nContext:\n```json\n"ctx \\"q\\""\n```',
    },
    {
      name: 'an empty object context has no block',
      row: row({ message: 'm', timestamp: 1, context: {} }),
      text: '[INFO] m\nTimestamp: 1970-01-01T00:00:00.001Z\nProject: p\nBucket: api',
    },
    { name: 'no calendar date: nothing', row: row({ timestamp: 8.64e15 + 1 }), text: null },
    { name: 'beyond 2^53: nothing', row: row({ timestamp: 2 ** 63 }), text: null },
  ])('prompt text: $name', ({ row, text }) => {
    expect(promptText(row)).toBe(text);
  });

  it('short lines one per row, no final line feed', () => {
    expect(rowsText([row({ message: 'started' }), row({ level: 'error', message: 'boom' })])).toBe(
      '[INFO] started\n[ERROR] boom',
    );
  });
});
