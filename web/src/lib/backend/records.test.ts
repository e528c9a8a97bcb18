import { describe, expect, it } from 'vitest';
import { log } from '@/testing/records';
import { logBatchPayloadSchema, logEntrySchema } from './records';

describe('stored records past the exact integers', () => {
  it('reads a 64-bit id or timestamp as the nearest number instead of refusing the record', () => {
    const text =
      '{"projectId":"p","logs":[' +
      JSON.stringify(log(1))
        .replace('"timestamp":1700000000001', '"timestamp":9223372036854775807')
        .replace('"id":1', '"id":9007199254740993') +
      ']}';
    const parsed = logBatchPayloadSchema.parse(JSON.parse(text));
    expect(parsed.logs[0]?.timestamp).toBe(2 ** 63);
    expect(parsed.logs[0]?.id).toBe(2 ** 53);
    expect(logEntrySchema.safeParse({ ...log(2), timestamp: -(2 ** 63) }).success).toBe(true);
  });
});
