import { describe, expect, it } from 'vitest';
import type { FilterConfig } from '@/lib/backend/records';
import { toggleLevel } from './levelToggle';

describe('toggleLevel', () => {
  it.each<{ name: string; base: FilterConfig | null; level: string; levels: string[] }>([
    {
      name: 'no configuration hides the level',
      base: null,
      level: 'debug',
      levels: ['info', 'warn', 'error', 'fatal'],
    },
    { name: 'no level choice hides the level', base: {}, level: 'fatal', levels: ['info', 'debug', 'warn', 'error'] },
    {
      name: 'a hidden level comes back at the end',
      base: { tags: { log_level: ['info', 'warn', 'error', 'fatal'] } },
      level: 'debug',
      levels: ['info', 'warn', 'error', 'fatal', 'debug'],
    },
    { name: 'an empty choice stays a choice', base: { tags: { log_level: [] } }, level: 'warn', levels: ['warn'] },
    { name: 'the last level can go', base: { tags: { log_level: ['error'] } }, level: 'error', levels: [] },
  ])('$name', ({ base, level, levels }) => {
    expect(toggleLevel(base, level).tags?.log_level).toEqual(levels);
  });

  it('keeps every other criterion and tag and leaves the base untouched', () => {
    const base: FilterConfig = { messageSearch: 'boom', bucketIds: ['p:api'], tags: { env: ['prod'] } };
    const once = toggleLevel(base, 'debug');
    expect(once).toEqual({
      messageSearch: 'boom',
      bucketIds: ['p:api'],
      tags: { env: ['prod'], log_level: ['info', 'warn', 'error', 'fatal'] },
    });
    expect(base.tags).toEqual({ env: ['prod'] });
    expect(toggleLevel(once, 'debug').tags?.log_level).toEqual(['info', 'warn', 'error', 'fatal', 'debug']);
  });
});
