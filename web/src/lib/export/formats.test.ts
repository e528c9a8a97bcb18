import { describe, expect, it } from 'vitest';
import type { LogEntry } from '@/lib/backend/records';
import { log } from '@/testing/records';
import { logsCsv, logsJson } from './formats';

const entry = (fields: Partial<LogEntry>): LogEntry =>
  log(1, { projectId: 'shop', message: 'plain', timestamp: 1700000000123, ...fields }) as LogEntry;

const rows: LogEntry[] = [
  entry({ id: 7, message: 'a, b', tags: { env: 'prod', app: 'say "hi"' }, context: { user: { id: 3, roles: [] } } }),
  entry({ id: 8, level: 'error', message: 'he said "no"\nthen left', context: 'just text', traceId: 't-1' }),
  entry({ id: 9, message: 'cr\ronly', context: 42, userId: 'u', env: 'staging', appName: 'ünï', appVersion: '1.0' }),
  entry({ id: 10, message: 'flag', context: false, tags: {}, sessionId: 's,1' }),
];

describe('CSV text', () => {
  it('quotes what would split a field or a row, writes objects as compact JSON and null as nothing', () => {
    expect(logsCsv(rows)).toBe(
      [
        'id,timestamp,level,bucket,projectId,message,tags,context,userId,sessionId,env,appName,appVersion',
        '7,1700000000123,info,api,shop,"a, b","{""env"":""prod"",""app"":""say \\""hi\\""""}","{""user"":{""id"":3,""roles"":[]}}",,,,,',
        '8,1700000000123,error,api,shop,"he said ""no""\nthen left",,just text,,,,,',
        '9,1700000000123,info,api,shop,"cr\ronly",,42,u,,staging,ünï,1.0',
        '10,1700000000123,info,api,shop,flag,"{}",false,,"s,1",,,',
      ].join('\n'),
    );
  });

  it('with no rows is the header line alone, with no line break after it', () => {
    expect(logsCsv([])).toBe(
      'id,timestamp,level,bucket,projectId,message,tags,context,userId,sessionId,env,appName,appVersion',
    );
  });
});

describe('JSON text', () => {
  it('lays every member on its own line, two spaces per level, in the received order', () => {
    expect(logsJson([rows[0]!, rows[1]!])).toBe(`[
  {
    "id": 7,
    "projectId": "shop",
    "bucket": "api",
    "level": "info",
    "message": "a, b",
    "context": {
      "user": {
        "id": 3,
        "roles": []
      }
    },
    "tags": {
      "env": "prod",
      "app": "say \\"hi\\""
    },
    "timestamp": 1700000000123,
    "traceId": null,
    "userId": null,
    "sessionId": null,
    "env": null,
    "appName": null,
    "appVersion": null
  },
  {
    "id": 8,
    "projectId": "shop",
    "bucket": "api",
    "level": "error",
    "message": "he said \\"no\\"\\nthen left",
    "context": "just text",
    "tags": null,
    "timestamp": 1700000000123,
    "traceId": "t-1",
    "userId": null,
    "sessionId": null,
    "env": null,
    "appName": null,
    "appVersion": null
  }
]`);
  });

  it('writes non-ASCII as itself, empty objects as {} and no rows as []', () => {
    const text = logsJson([rows[2]!, rows[3]!]);
    expect(text).toContain('"appName": "ünï"');
    expect(text).toContain('"tags": {},');
    expect(text.endsWith(']')).toBe(true);
    expect(logsJson([])).toBe('[]');
  });
});
