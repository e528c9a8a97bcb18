import { describe, expect, it } from 'vitest';
import { easeOut, newTintAlpha, nextTintRead, tintAlpha, tintStep, tintSteps } from './tintSteps';

describe('the new-row tint in steps', () => {
  it('follows the CSS ease-out curve', () => {
    // Values of cubic-bezier(0, 0, 0.58, 1), found apart from this code.
    const curve: [number, number][] = [
      [0, 0],
      [0.1, 0.1606],
      [0.25, 0.3781],
      [0.5, 0.6846],
      [0.75, 0.9065],
      [0.9, 0.983],
      [1, 1],
    ];
    for (const [x, y] of curve) expect(easeOut(x), `at ${x}`).toBeCloseTo(y, 3);
  });

  it('starts at full strength, steps every 100 ms and stays on its last step until the mark goes', () => {
    const steps: [number, number][] = [
      [0, 1],
      [99, 1],
      [100, 2],
      [1550, 16],
      [2999, 30],
      [3500, 30],
    ];
    for (const [age, step] of steps) expect(tintStep(age), `after ${age} ms`).toBe(step);
    expect(tintSteps).toBe(30);
    expect(tintAlpha(1)).toBe(newTintAlpha);
    const alphas = Array.from({ length: tintSteps }, (_, i) => tintAlpha(i + 1));
    alphas.slice(1).forEach((a, i) => expect(a).toBeLessThan(alphas[i]!));
    expect(alphas.at(-1)).toBeGreaterThan(0);
    expect(alphas.at(-1)).toBeLessThan(0.001);
  });

  it("reads the tints again past a stream's next step while it runs, else at each step and at the end", () => {
    // [first batch came, last batch came, now] → the wait before the next read.
    const reads: [number, number, number, number][] = [
      // A stream's batches 200 ms apart (its steps): no read between two of them.
      [0, 1800, 1800, 250],
      [0, 1800, 1950, 250],
      // A batch of a stream whose time is up waits for the next batch.
      [0, 2900, 2950, 250],
      // No batch for half a second: the fade goes on every tint step, and the first batch ends on time.
      [0, 1000, 1500, 130],
      [0, 0, 2950, 50],
      [0, 0, 3000, 0],
      [0, 0, 3100, 0],
    ];
    for (const [first, last, now, wait] of reads)
      expect(nextTintRead(first, last, now), `first ${first}, last ${last}, at ${now}`).toBe(wait);
  });
});
