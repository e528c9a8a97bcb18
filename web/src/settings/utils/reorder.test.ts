import { describe, expect, it } from 'vitest';
import { moveWorkspace } from './reorder';

const order = (updates: ReturnType<typeof moveWorkspace>) =>
  updates === null ? null : updates.map((u) => `${u.id}${u.position}`).join(' ');

describe('moving a workspace', () => {
  it.each([
    [['A', 'B', 'C'], 'B', 'up', 'B0 A1 C2'],
    [['A', 'B', 'C'], 'B', 'down', 'A0 C1 B2'],
    [['A', 'B', 'C'], 'A', 'down', 'B0 A1 C2'],
    [['A', 'B', 'C'], 'C', 'up', 'A0 C1 B2'],
    [['A', 'B', 'C'], 'A', 'up', null],
    [['A', 'B', 'C'], 'C', 'down', null],
    [['A'], 'A', 'up', null],
    [['A'], 'A', 'down', null],
    [['A', 'B'], 'X', 'up', null],
  ] as const)('%j: %s %s gives %s', (ids, id, direction, expected) => {
    expect(order(moveWorkspace(ids, id, direction))).toBe(expected);
  });
});
