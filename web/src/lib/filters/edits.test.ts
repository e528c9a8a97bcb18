import { describe, expect, it } from 'vitest';
import type { FilterConfig } from '@/lib/backend/records';
import { withBucketIds, withoutTagValue, withoutTimeRange, withPreset, withTagValues } from './edits';

describe('tag choice', () => {
  const base: FilterConfig = { messageSearch: 'x', levels: ['info'], tags: { env: ['prod'] } };
  it.each<{ name: string; config: FilterConfig; key: string; values: string[]; expected: FilterConfig }>([
    {
      name: 'a first value adds the key and tags',
      config: {},
      key: 'env',
      values: ['prod'],
      expected: { tags: { env: ['prod'] } },
    },
    {
      name: 'values keep the order chosen',
      config: base,
      key: 'env',
      values: ['staging', 'prod'],
      expected: { messageSearch: 'x', levels: ['info'], tags: { env: ['staging', 'prod'] } },
    },
    {
      name: 'emptying the only key removes tags',
      config: base,
      key: 'env',
      values: [],
      expected: { messageSearch: 'x', levels: ['info'] },
    },
    {
      name: 'emptying a key keeps the level list',
      config: { tags: { log_level: ['error'], env: ['prod'] } },
      key: 'env',
      values: [],
      expected: { tags: { log_level: ['error'] } },
    },
    {
      name: 'an empty choice for a key that was never chosen removes nothing else',
      config: { tags: { app: ['a'] } },
      key: 'env',
      values: [],
      expected: { tags: { app: ['a'] } },
    },
  ])('$name', ({ config, key, values, expected }) => {
    expect(withTagValues(config, key, values)).toEqual(expected);
  });

  it('chip removal takes one value at a time and ignores keys without a choice', () => {
    const config: FilterConfig = { tags: { env: ['prod', 'staging'] } };
    const once = withoutTagValue(config, 'env', 'prod');
    expect(once).toEqual({ tags: { env: ['staging'] } });
    expect(withoutTagValue(once!, 'env', 'staging')).toEqual({});
    expect(withoutTagValue(config, 'app', 'x')).toBeNull();
    expect(config).toEqual({ tags: { env: ['prod', 'staging'] } });
  });
});

describe('time range and buckets', () => {
  it('a preset replaces any range, all time removes the key, buckets are an explicit list', () => {
    const config: FilterConfig = { timeRange: { preset: '1h', from: 1, to: 2 }, bucketIds: ['a'] };
    expect(withPreset(config, '5m')).toEqual({ timeRange: { preset: '5m' }, bucketIds: ['a'] });
    expect(withoutTimeRange(config)).toEqual({ bucketIds: ['a'] });
    expect(Object.hasOwn(withoutTimeRange({}), 'timeRange')).toBe(false);
    expect(withBucketIds(config, [])).toEqual({ timeRange: config.timeRange, bucketIds: [] });
  });
});
