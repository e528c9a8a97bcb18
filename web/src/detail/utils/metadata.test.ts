import { describe, expect, it } from 'vitest';
import { hasContext, hasTags, metadataRows } from './metadata';

const none = { appName: null, appVersion: null, env: null, userId: null, sessionId: null, traceId: null };

describe('metadataRows', () => {
  it.each([
    ['no optional fields: no rows', {}, []],
    ['a name and a version', { appName: 'shop', appVersion: '1.2' }, [['App', 'shop v1.2']]],
    ['a name without a version: the name alone', { appName: 'shop' }, [['App', 'shop']]],
    ['a name with an empty version: the name alone', { appName: 'shop', appVersion: '' }, [['App', 'shop']]],
    ['a version without a name: no App row', { appVersion: '1.2' }, []],
    ['an empty name: no App row', { appName: '', appVersion: '1.2' }, []],
    ['an empty env shows, empty', { env: '' }, [['Env', '']]],
    [
      'all of them, in order',
      { appName: 'a', appVersion: '2', env: 'prod', userId: 'u', sessionId: 's', traceId: 't' },
      [
        ['App', 'a v2'],
        ['Env', 'prod'],
        ['User ID', 'u'],
        ['Session ID', 's'],
        ['Trace ID', 't'],
      ],
    ],
  ])('%s', (_, fields, expected) => {
    expect(metadataRows({ ...none, ...fields }).map((r) => [r.label, r.value])).toEqual(expected);
  });
});

describe('hasContext and hasTags', () => {
  it.each([
    [null, false],
    [false, false],
    [0, false],
    ['', false],
    [{}, true],
    [[], true],
    [true, true],
    [1, true],
    ['text', true],
  ])('context %j -> %s', (context, expected) => {
    expect(hasContext(context)).toBe(expected);
  });

  it.each([
    [null, false],
    [{}, false],
    [{ a: '' }, true],
  ])('tags %j -> %s', (tags, expected) => {
    expect(hasTags(tags)).toBe(expected);
  });
});
