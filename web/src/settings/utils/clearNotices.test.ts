import { describe, expect, it } from 'vitest';
import { clearedAllNotice, clearedBucketNotice } from './clearNotices';

describe('clear notices', () => {
  it.each([
    [0, 'Cleared 0 logs.', 'Cleared 0 logs from "api".'],
    [1, 'Cleared 1 log.', 'Cleared 1 log from "api".'],
    [2, 'Cleared 2 logs.', 'Cleared 2 logs from "api".'],
    [1000, 'Cleared 1000 logs.', 'Cleared 1000 logs from "api".'],
  ])('%i', (n, all, bucket) => {
    expect(clearedAllNotice(n)).toBe(all);
    expect(clearedBucketNotice(n, 'api')).toBe(bucket);
  });
});
