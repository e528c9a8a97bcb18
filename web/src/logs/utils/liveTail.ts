import type { LogEntry } from '@/lib/backend/records';

// What the table remembers between two lists of visible rows: how many rows were put in front (the list
// keeps its place by the first-item index) and which rows are new at the end.

export const initialFirstItemIndex = 100_000;
export const highlightMs = 3000;

export interface TailMemory {
  firstItemIndex: number;
  firstId: number | null;
  /** Id of the last row, to find where new rows start when rows also went at the front. */
  lastId: number | null;
  count: number;
  newLogCount: number;
  /** The visible rows of the last step, to tell how many left at the front. */
  rows: readonly Pick<LogEntry, 'id'>[];
}

export const initialTail: TailMemory = {
  firstItemIndex: initialFirstItemIndex,
  firstId: null,
  lastId: null,
  count: 0,
  newLogCount: 0,
  rows: [],
};

/**
 * How many rows at the end of V are new. Rows after the remembered last row are, whatever went at the
 * front meanwhile (the loaded-row bound drops pages there in the same batch); the search runs from the end,
 * so it costs the new rows only. When that row is gone (a reload, the newest page dropped by a scroll-back),
 * the count decides: rows beyond the remembered count that were not put in front.
 */
function newAtEnd(prev: TailMemory, rows: readonly Pick<LogEntry, 'id'>[], put: number): number {
  const n = rows.length;
  if (prev.count === 0 || n === 0) return 0;
  if (prev.lastId !== null) {
    for (let i = n - 1; i >= 0; i--) if (rows[i]?.id === prev.lastId) return n - 1 - i;
  }
  return Math.max(0, n - prev.count - put);
}

export interface TailStep {
  memory: TailMemory;
  /** Ids of the rows that are new at the end of the list, to be tinted. */
  added: number[];
}

/**
 * How many rows left the front: the new first row stood this far down the previous rows (the loaded-row
 * bound drops whole pages there while the table follows). The list is told by a raised first-item index,
 * so the rows that stay keep their place instead of the list mapping its offset onto rows further on.
 */
function leftAtFront(prev: TailMemory, firstId: number): number {
  for (let i = 1; i < prev.rows.length; i++) if (prev.rows[i]?.id === firstId) return i;
  return 0;
}

/** One change of the visible rows V; `paused` counts new rows into the pill. */
export function tailStep(prev: TailMemory, rows: readonly Pick<LogEntry, 'id'>[], paused: boolean): TailStep {
  const n = rows.length;
  const firstId = rows[0]?.id ?? null;
  let put = 0;
  let left = 0;
  if (firstId !== null && prev.firstId !== null && firstId !== prev.firstId) {
    const at = rows.findIndex((r) => r.id === prev.firstId);
    if (at > 0) put = at;
    else if (at < 0) left = leftAtFront(prev, firstId);
  }
  const added: number[] = [];
  let newLogCount = prev.newLogCount;
  const a = newAtEnd(prev, rows, put);
  if (a > 0) {
    if (paused) newLogCount += a;
    for (let i = n - a; i < n; i++) {
      const id = rows[i]?.id;
      if (id !== null && id !== undefined) added.push(id);
    }
  }
  return {
    memory: {
      firstItemIndex: prev.firstItemIndex - put + left,
      firstId: n > 0 ? firstId : null,
      lastId: rows[n - 1]?.id ?? null,
      count: n,
      newLogCount,
      rows,
    },
    added,
  };
}
