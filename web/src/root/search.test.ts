import { describe, expect, it } from 'vitest';
import { parseSearch, stringifySearch, workspaceFromSearch } from './search';

describe('search parameters', () => {
  it.each([
    ['?workspace=123', { workspace: '123' }],
    ['?workspace=a%20b%26c', { workspace: 'a b&c' }],
    ['?workspace=workspace-1&edit=true', { workspace: 'workspace-1', edit: 'true' }],
    ['', {}],
  ])('reads %s as texts', (text, search) => {
    expect(parseSearch(text)).toEqual(search);
    expect(parseSearch(stringifySearch(search))).toEqual(search);
  });

  it('writes booleans and leaves out absent values', () => {
    expect(stringifySearch({ edit: true, workspace: undefined })).toBe('?edit=true');
    expect(stringifySearch({})).toBe('');
  });

  it('reads the workspace exactly as given, encoded with encodeURIComponent', () => {
    expect(workspaceFromSearch(`?workspace=${encodeURIComponent('a+b c&d')}`)).toBe('a+b c&d');
    expect(workspaceFromSearch('?other=1')).toBeUndefined();
  });
});
