import type { LogEntry } from '@/lib/backend/records';

// What the table remembers between two lists of visible rows: how many rows were put in front (the list
// keeps its place by the first-item index) and which rows are new at the end.

export const initialFirstItemIndex = 100_000;
export const highlightMs = 3000;

export interface TailMemory {
  firstItemIndex: number;
  firstId: number | null;
  count: number;
  newLogCount: number;
}

export const initialTail: TailMemory = {
  firstItemIndex: initialFirstItemIndex,
  firstId: null,
  count: 0,
  newLogCount: 0,
};

export interface TailStep {
  memory: TailMemory;
  /** Ids of the rows that are new at the end of the list, to be tinted. */
  added: number[];
}

/** One change of the visible rows V; `paused` counts new rows into the pill. */
export function tailStep(prev: TailMemory, rows: readonly Pick<LogEntry, 'id'>[], paused: boolean): TailStep {
  const n = rows.length;
  const firstId = rows[0]?.id ?? null;
  let put = 0;
  if (firstId !== null && prev.firstId !== null && firstId !== prev.firstId) {
    const at = rows.findIndex((r) => r.id === prev.firstId);
    if (at > 0) put = at;
  }
  const added: number[] = [];
  let newLogCount = prev.newLogCount;
  if (prev.count > 0 && n > prev.count) {
    const a = n - prev.count - put;
    if (a > 0) {
      if (paused) newLogCount += a;
      for (let i = n - a; i < n; i++) {
        const id = rows[i]?.id;
        if (id !== null && id !== undefined) added.push(id);
      }
    }
  }
  return {
    memory: {
      firstItemIndex: prev.firstItemIndex - put,
      firstId: n > 0 ? firstId : null,
      count: n,
      newLogCount,
    },
    added,
  };
}
