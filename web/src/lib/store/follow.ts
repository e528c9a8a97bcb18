// Whether the log list follows its end. Two things stop it: the reader paused the live tail (the header's
// button, the menu), or the user scrolled the list away from its end. Both live here, in the window's
// store, and `follows` is derived once from them: every reader asks this state, not its parts.

export interface FollowState {
  /** The reader paused the live tail: new rows are counted into the pill instead of followed. */
  readonly paused: boolean;
  /** The user scrolled the list away from its end; the list does not follow until they come back. */
  readonly away: boolean;
  /** The list follows new rows: neither paused nor away. */
  readonly follows: boolean;
}

export function followState(paused: boolean, away: boolean): FollowState {
  return { paused, away, follows: !paused && !away };
}

/** A window starts following. */
export const initialFollow: FollowState = followState(false, false);

/** The state with `paused` or `away` changed; the same object when nothing changes, so no reader re-renders. */
export function withFollow(state: FollowState, change: Partial<Pick<FollowState, 'paused' | 'away'>>): FollowState {
  const paused = change.paused ?? state.paused;
  const away = change.away ?? state.away;
  return paused === state.paused && away === state.away ? state : followState(paused, away);
}
