import { describe, expect, it } from 'vitest';
import { multiSelectCaption, toggledId } from './multiSelectCaption';

describe('multiSelectCaption', () => {
  it.each([
    { options: 0, selected: 0, caption: 'No buckets here' },
    { options: 0, selected: 2, caption: 'No buckets here' },
    { options: 3, selected: 3, caption: 'All buckets' },
    { options: 3, selected: 0, caption: 'No buckets' },
    { options: 3, selected: 1, caption: '1 buckets' },
    { options: 3, selected: 2, caption: '2 buckets' },
    // A chosen value that no option lists any more still counts.
    { options: 1, selected: 2, caption: '2 buckets' },
  ])('$selected of $options options reads "$caption"', ({ options, selected, caption }) => {
    expect(multiSelectCaption('buckets', options, selected, 'No buckets here')).toBe(caption);
  });

  it('toggling removes a present id and appends a missing one', () => {
    expect(toggledId(['a', 'b', 'c'], 'b')).toEqual(['a', 'c']);
    expect(toggledId(['c', 'a'], 'b')).toEqual(['c', 'a', 'b']);
  });
});
