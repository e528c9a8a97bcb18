import { describe, expect, it } from 'vitest';
import { bucket } from '@/testing/records';
import { chipsOf, levelCountsOf, selectedBucketIdsOf, selectedTagsOf, tagGroupsOf, timeCaption } from './criteria';

const buckets = ['a', 'b'].map((name) => bucket(name, { createdAt: '' }));

describe('what the controls show', () => {
  it('tag groups leave out the level key and sort keys in locale order', () => {
    const groups = tagGroupsOf({
      log_level: [{ value: 'info', count: 3 }],
      env: [
        { value: 'prod', count: 2 },
        { value: 'staging', count: 1 },
      ],
      app: [{ value: 'shop', count: 4 }],
    });
    expect(groups.map((g) => g.key)).toEqual(['app', 'env']);
    expect(groups[1]).toEqual({ key: 'env', values: ['prod', 'staging'], counts: { prod: 2, staging: 1 } });
    expect(tagGroupsOf(undefined)).toEqual([]);
  });

  it('level counts are looked up by the stored names as they are', () => {
    expect(
      levelCountsOf({
        log_level: [
          { value: 'ERROR', count: 2 },
          { value: 'info', count: 1 },
        ],
      }),
    ).toEqual({
      ERROR: 2,
      info: 1,
    });
  });

  it.each([
    { config: {}, ids: ['p:a', 'p:b'] },
    { config: { bucketIds: [] }, ids: [] },
    { config: { bucketIds: ['p:b', 'p:gone'] }, ids: ['p:b', 'p:gone'] },
  ])('buckets ticked for $config', ({ config, ids }) => {
    expect(selectedBucketIdsOf(config, buckets)).toEqual(ids);
  });

  it('chips: the time preset first, then each chosen tag value; ranges without a preset give none', () => {
    const selected = selectedTagsOf({ tags: { log_level: ['error'], env: ['prod', 'staging'], app: ['x'] } });
    expect(chipsOf({ preset: '1h' }, selected).map((c) => [c.key, c.label])).toEqual([
      ['time-range', 'Last 1 hour'],
      ['env:prod', 'env: prod'],
      ['env:staging', 'env: staging'],
      ['app:x', 'app: x'],
    ]);
    expect(chipsOf({ preset: '90m' }, [])[0]?.label).toBe('90m');
    // A key inherited by every object is no preset either (its chip once carried a function as its label).
    expect(chipsOf({ preset: 'toString' }, [])[0]?.label).toBe('toString');
    expect(chipsOf({ from: 1, to: 2 }, [])).toEqual([]);
    expect(chipsOf(undefined, selectedTagsOf({ tags: { log_level: [] } }))).toEqual([]);
  });

  it.each([
    [undefined, 'Time range'],
    [{ preset: '24h' }, 'Last 24 hours'],
    [{ preset: '90m' }, 'Time range'],
    [{ from: 5 }, 'Time range'],
  ])('time caption of %o is %s', (range, caption) => {
    expect(timeCaption(range)).toBe(caption);
  });
});
