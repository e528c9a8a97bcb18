import { describe, expect, it } from 'vitest';
import { FollowEnd, streamFollowMs, type AwayPlace, type ScrollBox } from './followEnd';

// The gestures keep no copy of `away`: they read and change it in a place of the caller's (the window's
// follow state), here a plain one that notes each change.
function place(seen: boolean[] = []): AwayPlace {
  let away = false;
  return {
    get away() {
      return away;
    },
    setAway: (next) => {
      away = next;
      seen.push(next);
    },
  };
}

// A list 10,000 px high in a 500 px view: at its end the top is 9,500.
const at = (scrollTop: number, scrollHeight = 10_000): ScrollBox => ({ scrollTop, scrollHeight, clientHeight: 500 });

type Step = (f: FollowEnd) => void;
const wheel =
  (dy: number, top: number): Step =>
  (f) =>
    f.wheel(dy, at(top));
const key =
  (k: string, top: number, shift = false): Step =>
  (f) =>
    f.key(k, shift, at(top));
const scroll =
  (top: number, height?: number): Step =>
  (f) =>
    f.scroll(at(top, height));

describe('leaving the end and coming back', () => {
  it.each<{ name: string; steps: Step[]; away: boolean }>([
    { name: 'a wheel notch up leaves the end at once', steps: [scroll(9500), wheel(-100, 9500)], away: true },
    { name: 'a wheel up where nothing can scroll leaves nothing', steps: [wheel(-100, 0)], away: false },
    {
      name: 'a wheel down that reaches the end comes back, though rows arrived before the scroll landed',
      steps: [wheel(-100, 9500), scroll(9400), wheel(120, 9400), scroll(9500, 10_100)],
      away: false,
    },
    {
      name: 'a wheel down short of the end stays away until a scroll lands at the end',
      steps: [wheel(-1000, 9500), scroll(8500), wheel(100, 8500), scroll(8600)],
      away: true,
    },
    {
      name: 'then the scroll at the end comes back',
      steps: [wheel(-300, 9500), wheel(100, 9200), scroll(9500)],
      away: false,
    },
    {
      name: 'PageUp leaves once the list moved up',
      steps: [scroll(9500), key('PageUp', 9500), scroll(9000)],
      away: true,
    },
    { name: 'PageUp that moved nothing (focus elsewhere) leaves nothing', steps: [key('PageUp', 9500)], away: false },
    { name: 'Shift+Space is a page up', steps: [scroll(9500), key(' ', 9500, true), scroll(9000)], away: true },
    { name: 'End comes back', steps: [wheel(-100, 9500), key('End', 9400)], away: false },
    {
      name: 'a scrollbar drag away leaves; released at the end comes back',
      steps: [(f) => f.dragStart(), scroll(5000), (f) => f.dragEnd(at(9500))],
      away: false,
    },
    {
      name: 'a scrollbar drag released up leaves',
      steps: [(f) => f.dragStart(), scroll(5000), (f) => f.dragEnd(at(5000))],
      away: true,
    },
    {
      name: 'a list growing or shrinking under a following view moves nothing',
      steps: [scroll(9500), scroll(9000, 9500), scroll(9500, 10_000)],
      away: false,
    },
  ])('$name', ({ steps, away }) => {
    const f = new FollowEnd(place());
    for (const step of steps) step(f);
    expect(f.away).toBe(away);
  });

  it('tells of each change once', () => {
    const seen: boolean[] = [];
    const f = new FollowEnd(place(seen));
    wheel(-100, 9500)(f);
    wheel(-100, 9400)(f);
    f.toEnd();
    f.toEnd();
    f.leave();
    expect(seen).toEqual([true, false, true]);
  });
});

describe('how the list follows new rows', () => {
  it.each<{ name: string; at: number[]; away?: boolean; want: (false | 'smooth' | 'auto')[] }>([
    { name: 'a batch after a quiet spell glides', at: [0, 1000, 5000], want: ['smooth', 'smooth', 'smooth'] },
    {
      name: 'batches closer together than a glide move at once, and glide again after a pause',
      at: [0, 50, 100, 100 + streamFollowMs, 2000],
      want: ['smooth', 'auto', 'auto', 'smooth', 'smooth'],
    },
    { name: 'away from the end nothing follows', at: [0, 50], away: true, want: [false, false] },
  ])('$name', ({ at: times, away, want }) => {
    const f = new FollowEnd(place());
    if (away) f.leave();
    // The list asks first whether a follow glides, while it renders, and records it once it moved.
    const asked = times.map((t) => {
      const glides = f.glidesAt(t);
      return glides === (f.followBehavior(t) === 'smooth') ? want[times.indexOf(t)] : 'disagrees';
    });
    expect(asked).toEqual(want);
  });

  it('a stream that went on while the list was away moves it at once when it is back', () => {
    const f = new FollowEnd(place());
    f.followBehavior(0);
    f.leave();
    f.followBehavior(50);
    f.toEnd();
    expect(f.followBehavior(100)).toBe('auto');
  });
});
