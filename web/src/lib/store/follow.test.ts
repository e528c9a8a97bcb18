import { describe, expect, it } from 'vitest';
import { initialFollow, followState, withFollow } from './follow';

describe('the follow state', () => {
  it.each([
    { paused: false, away: false, follows: true },
    { paused: true, away: false, follows: false },
    { paused: false, away: true, follows: false },
    { paused: true, away: true, follows: false },
  ])('paused $paused, away $away: follows $follows', ({ paused, away, follows }) => {
    expect(followState(paused, away).follows).toBe(follows);
    expect(withFollow(initialFollow, { paused, away })).toEqual({ paused, away, follows });
  });

  it('a change to what it already is keeps the same object, so that no reader re-renders', () => {
    const paused = followState(true, false);
    expect(withFollow(paused, { paused: true })).toBe(paused);
    expect(withFollow(paused, { away: false })).toBe(paused);
    expect(withFollow(paused, { away: true })).not.toBe(paused);
  });
});
