// Whether the user has moved the list away from its end. The list library's own notion of "at the bottom"
// stays true while one of its smooth scrolls runs, and at 10 batches a second one always runs, so a wheel
// notch upwards would be undone by the next batch. The user's own gestures decide instead: a wheel, key or
// scrollbar drag that moves the list up leaves the end; one that brings it back to the end returns to it.

/** How close to the end, in CSS pixels, still counts as at the end. */
export const endThreshold = 4;

/**
 * Follows that come closer together than this are made at once instead of gliding. A smooth scroll takes
 * about this long; rows that arrive faster would keep the list in one scroll animation that never ends,
 * and every frame of it repaints the table (WebKitGTK paints without compositing). One move per batch
 * shows the same rows at a fraction of the cost; a batch after a quiet spell still glides.
 */
export const streamFollowMs = 300;

const upKeys = new Set(['PageUp', 'ArrowUp', 'Home']);
const downKeys = new Set(['PageDown', 'ArrowDown', 'End', ' ']);

type Gesture = 'up' | 'down' | 'drag' | null;

export interface ScrollBox {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

export const fromEnd = (box: ScrollBox) => box.scrollHeight - box.scrollTop - box.clientHeight;

/** Where `away` lives (the window's follow state): the gestures read and change it there, keeping no copy. */
export interface AwayPlace {
  readonly away: boolean;
  setAway(away: boolean): void;
}

export class FollowEnd {
  private gesture: Gesture = null;
  private lastTop = 0;
  private lastFollow = -Infinity;

  constructor(private readonly place: AwayPlace) {}

  /** The user scrolled away from the end: the list does not follow until they come back. */
  get away(): boolean {
    return this.place.away;
  }

  private set(away: boolean): void {
    if (away !== this.place.away) this.place.setAway(away);
  }

  /** A wheel turn of `deltaY` CSS pixels. */
  wheel(deltaY: number, box: ScrollBox): void {
    if (deltaY < 0 && box.scrollTop > 0) {
      this.gesture = 'up';
      this.set(true);
    } else if (deltaY > 0) {
      this.down(deltaY, box);
    }
  }

  key(key: string, shift: boolean, box: ScrollBox): void {
    if (upKeys.has(key) || (key === ' ' && shift)) this.gesture = 'up';
    else if (key === 'End') this.toEnd();
    else if (downKeys.has(key)) this.down(key === 'ArrowDown' ? 40 : box.clientHeight, box);
  }

  // A step down that reaches the end returns to it at once: rows that arrive before the scroll lands would
  // otherwise leave it short of the end it was heading for.
  private down(step: number, box: ScrollBox): void {
    if (step >= fromEnd(box) - endThreshold) this.toEnd();
    else this.gesture = 'down';
  }

  /** The list's own report that it is at its bottom. */
  bottom(atBottom: boolean): void {
    if (atBottom && this.gesture !== 'up' && this.away && this.gesture !== null) this.toEnd();
  }

  /** A press on the scroller itself, not on a row: its scrollbar. */
  dragStart(): void {
    this.gesture = 'drag';
  }

  dragEnd(box: ScrollBox): void {
    if (this.gesture !== 'drag') return;
    this.gesture = null;
    this.set(fromEnd(box) > endThreshold);
  }

  scroll(box: ScrollBox): void {
    const up = box.scrollTop < this.lastTop;
    this.lastTop = box.scrollTop;
    const atEnd = fromEnd(box) <= endThreshold;
    if (this.gesture === 'drag') this.set(!atEnd);
    else if (this.gesture === 'up' && up && !atEnd) this.set(true);
    else if (this.gesture === 'down' && atEnd) {
      this.gesture = null;
      this.set(false);
    }
  }

  /** Whether rows added at `now` would be followed with a glide: `followBehavior`'s answer, not recorded. */
  glidesAt(now: number): boolean {
    return !this.away && now - this.lastFollow >= streamFollowMs;
  }

  /** How the list follows rows added at its end at `now` (ms): not at all while away. */
  followBehavior(now: number): false | 'smooth' | 'auto' {
    if (this.away) return false;
    const streaming = now - this.lastFollow < streamFollowMs;
    this.lastFollow = now;
    return streaming ? 'auto' : 'smooth';
  }

  /** The page brought the list to its end itself (pill, follow toggle, scroll to the last row). */
  toEnd(): void {
    this.gesture = null;
    this.set(false);
  }

  /** The page scrolls the list away from its end itself (scroll to the first row). */
  leave(): void {
    this.gesture = null;
    this.set(true);
  }
}
