import { highlightMs } from './liveTail';

// The new-row tint fades out over `highlightMs` along the ease-out curve, in steps of `tintStepMs`. A CSS
// animation would do the same, but without compositing WebKit repaints every animated cell at every frame
// of the display: a table that follows a stream always has rows in their first seconds, so it would be
// repainted sixty times a second for changes of its tint too small to see. In steps, the tint changes at
// the page's own live steps and, once the stream stops, ten times a second until it is gone.

export const tintStepMs = 100;
/** Added past a tint step before the highlights are read again, so that a stream's next batch, due about
 * then, comes first: the tints then change with its rows instead of in a frame of their own. */
export const tintSlackMs = 30;
/** A stream runs while its last batch came less than this long ago. */
export const streamGapMs = 500;
/** While a stream runs, the highlights are read again only this long after their last change. */
export const streamTintReadMs = 250;
export const tintSteps = Math.ceil(highlightMs / tintStepMs);
export const newTintAlpha = 0.12;

/** The step of a row highlighted `ageMs` ago: 1 from its arrival, `tintSteps` in its last `tintStepMs`. */
export function tintStep(ageMs: number): number {
  return Math.min(tintSteps, 1 + Math.max(0, Math.floor(ageMs / tintStepMs)));
}

/** CSS `ease-out`, cubic-bezier(0, 0, 0.58, 1): its progress at the time fraction `x`. */
export function easeOut(x: number): number {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // x(s) = 3(1-s)s²·0.58 + s³ + 3(1-s)²s·0, rising in s: found by halving.
  const at = (s: number, p1: number, p2: number) =>
    3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 40; i++) {
    const mid = (lo + hi) / 2;
    if (at(mid, 0, 0.58) < x) lo = mid;
    else hi = mid;
  }
  return at((lo + hi) / 2, 0, 1);
}

/** The tint's opacity during a step: the curve's value at the step's start. */
export function tintAlpha(step: number): number {
  return newTintAlpha * (1 - easeOut((step - 1) / tintSteps));
}

/**
 * How long after `now` the highlights are read again, the first batch still highlighted having come at
 * `firstAt` and the last at `lastAt`. While a stream runs, after `streamTintReadMs`: a stream of four or
 * more steps a second then changes the tints only with its rows, one frame a step, and a batch whose time
 * is up leaves with the next one (on its last step its tint is far too faint to see). Otherwise at the next
 * tint step, or when the first batch's time is up, whichever comes first.
 */
export function nextTintRead(firstAt: number, lastAt: number, now: number): number {
  if (now - lastAt < streamGapMs) return streamTintReadMs;
  return Math.max(0, Math.min(tintStepMs + tintSlackMs, firstAt + highlightMs - now));
}
