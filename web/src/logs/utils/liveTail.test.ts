import { describe, expect, it } from 'vitest';
import { initialTail, tailStep, type TailMemory } from './liveTail';

const ids = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => ({ id: from + i }));

describe('new rows and rows put in front', () => {
  it.each<{
    name: string;
    steps: { rows: { id: number | null }[]; paused?: boolean }[];
    added: number[][];
    end: Partial<TailMemory>;
  }>([
    {
      name: 'the first rows shown are never new',
      steps: [{ rows: ids(1, 5) }],
      added: [[]],
      end: { count: 5, firstId: 1, newLogCount: 0 },
    },
    {
      name: 'paused: 3 then 1 new rows count 4 and are tinted',
      steps: [{ rows: ids(1, 5) }, { rows: ids(1, 8), paused: true }, { rows: ids(1, 9), paused: true }],
      added: [[], [6, 7, 8], [9]],
      end: { newLogCount: 4, count: 9 },
    },
    {
      name: 'following: new rows are tinted, not counted',
      steps: [{ rows: ids(1, 5) }, { rows: ids(1, 7) }],
      added: [[], [6, 7]],
      end: { newLogCount: 0 },
    },
    {
      name: 'an older page in front moves the first-item index and is not new',
      steps: [{ rows: ids(501, 1000) }, { rows: ids(1, 1000), paused: true }],
      added: [[], []],
      end: { firstItemIndex: 100_000 - 500, newLogCount: 0, firstId: 1 },
    },
    {
      name: 'a page in front and a live row together: only the live row is new',
      steps: [{ rows: ids(11, 20) }, { rows: ids(1, 21), paused: true }],
      added: [[], [21]],
      end: { firstItemIndex: 100_000 - 10, newLogCount: 1 },
    },
    {
      name: 'after an empty list the next rows are not new',
      steps: [{ rows: ids(1, 5) }, { rows: [] }, { rows: ids(1, 9), paused: true }],
      added: [[], [], []],
      end: { count: 9, newLogCount: 0 },
    },
    {
      name: 'capped scroll-back: older page in front, newest page dropped at the end',
      steps: [{ rows: ids(501, 2500) }, { rows: ids(1, 2000), paused: true }],
      added: [[], []],
      end: { firstItemIndex: 100_000 - 500, count: 2000 },
    },
    {
      // The first-item index rises by the rows that left, so the rows that stay keep their index.
      name: 'rows dropped at the front in the batch that crosses the bound: the new rows still count',
      steps: [{ rows: ids(1, 10_000) }, { rows: ids(501, 10_050), paused: true }],
      added: [[], ids(10_001, 10_050).map((r) => r.id)],
      end: { newLogCount: 50, firstItemIndex: 100_500, count: 9550, firstId: 501 },
    },
    {
      name: 'pages dropped at the front twice while following: each raises the first-item index',
      steps: [{ rows: ids(1, 10_000) }, { rows: ids(501, 10_100) }, { rows: ids(1001, 10_600) }],
      added: [[], ids(10_001, 10_100).map((r) => r.id), ids(10_101, 10_600).map((r) => r.id)],
      end: { firstItemIndex: 101_000, count: 9600, firstId: 1001 },
    },
    {
      name: 'rows that all went (a reload of other rows) raise nothing',
      steps: [{ rows: ids(1, 10) }, { rows: ids(501, 510) }],
      added: [[], []],
      end: { firstItemIndex: 100_000 },
    },
    {
      name: 'a reload that replaces the rows: nothing beyond the old count is new',
      steps: [{ rows: ids(1, 600) }, { rows: ids(101, 600), paused: true }, { rows: ids(101, 601), paused: true }],
      added: [[], [], [601]],
      end: { newLogCount: 1 },
    },
    {
      name: 'a new row without an id is counted but has nothing to tint',
      steps: [{ rows: ids(1, 2) }, { rows: [...ids(1, 2), { id: null }], paused: true }],
      added: [[], []],
      end: { newLogCount: 1 },
    },
  ])('$name', ({ steps, added, end }) => {
    let memory = initialTail;
    const seen: number[][] = [];
    for (const step of steps) {
      const next = tailStep(memory, step.rows, step.paused ?? false);
      seen.push(next.added);
      memory = next.memory;
    }
    expect(seen).toEqual(added);
    expect(memory).toMatchObject(end);
  });
});
