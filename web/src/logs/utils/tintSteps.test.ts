import { describe, expect, it } from 'vitest';
import { easeOut, newTintAlpha, tintAlpha, tintStep, tintSteps } from './tintSteps';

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
});
