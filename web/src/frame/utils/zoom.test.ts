import { describe, expect, it } from 'vitest';
import { nextZoom, zoomText, type ZoomAction } from './zoom';

function run(start: number, action: ZoomAction, times: number): number {
  let factor = start;
  for (let i = 0; i < times; i++) factor = nextZoom(factor, action);
  return factor;
}

describe('zoom steps', () => {
  it.each([
    { start: 1, action: 'zoom-in' as const, times: 1, text: '1.1' },
    { start: 1, action: 'zoom-in' as const, times: 10, text: '2' },
    { start: 1, action: 'zoom-in' as const, times: 14, text: '2' },
    { start: 1, action: 'zoom-out' as const, times: 1, text: '0.9' },
    { start: 1, action: 'zoom-out' as const, times: 9, text: '0.5' },
    { start: 3, action: 'zoom-in' as const, times: 1, text: '2' },
    { start: 0.2, action: 'zoom-out' as const, times: 1, text: '0.5' },
    { start: 1.7, action: 'zoom-reset' as const, times: 1, text: '1' },
  ])('$times x $action from $start stores $text', ({ start, action, times, text }) => {
    expect(zoomText(run(start, action, times))).toBe(text);
  });

  it('keeps the unrounded double of repeated steps', () => {
    expect(zoomText(run(1, 'zoom-in', 2))).toBe(String(1 + 0.1 + 0.1));
  });
});
