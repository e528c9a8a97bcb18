import { useCallback, useState } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import type { FollowState } from '@/lib/store/follow';
import { initialFirstItemIndex, initialTail, tailStep, type TailMemory } from '@/logs/utils/liveTail';

interface TailInput {
  rowKey: string;
  visible: LogEntry[];
  /** Live rows the list would show that were held back; they count as new rows too. */
  heldBack: number;
  /** Whether the list is on screen (rows loaded and some visible). */
  shown: boolean;
  follow: FollowState;
}

interface Tail {
  rows: LogEntry[] | null;
  rowKey: string | null;
  heldBack: number;
  shown: boolean;
  memory: TailMemory;
  listGeneration: number;
  added: number[];
  batch: number;
}

const initial: Tail = {
  rows: null,
  rowKey: null,
  heldBack: 0,
  shown: false,
  memory: initialTail,
  listGeneration: 0,
  added: [],
  batch: 0,
};

/** The live tail's memory of the visible rows: rows put in front, new rows at the end and their count. */
export function useLiveTail({ rowKey, visible, heldBack, shown, follow }: TailInput) {
  const [tail, setTail] = useState<Tail>(initial);

  // Derived from each new list of visible rows during render, so that the first-item index changes in the
  // same render as the rows put in front and the list keeps its place.
  if (tail.rows !== visible || tail.rowKey !== rowKey || tail.shown !== shown || tail.heldBack !== heldBack) {
    const keyChanged = tail.rowKey !== rowKey;
    // Rows of another cached key are not new: forget the remembered first row and count.
    const prev = keyChanged ? { ...tail.memory, firstId: null, count: 0 } : tail.memory;
    const step = tailStep(prev, visible, follow.paused);
    let memory = step.memory;
    // Held-back rows count once: when they are held back, and not again when a reload brings them in.
    const heldNow = keyChanged ? 0 : heldBack - tail.heldBack;
    if (follow.paused && heldNow !== 0) {
      const counted = heldNow > 0 ? heldNow : -Math.min(step.added.length, -heldNow);
      memory = { ...memory, newLogCount: memory.newLogCount + counted };
    }
    let listGeneration = tail.listGeneration;
    if (shown && (!tail.shown || keyChanged)) {
      // The list is shown anew: it opens at its end with the first-item index at its start value.
      memory = { ...memory, firstItemIndex: initialFirstItemIndex };
      listGeneration++;
    }
    setTail({
      rows: visible,
      rowKey,
      heldBack,
      shown,
      memory,
      listGeneration,
      added: step.added,
      batch: step.added.length > 0 ? tail.batch + 1 : tail.batch,
    });
  }

  const resetNewLogCount = useCallback(
    () => setTail((t) => (t.memory.newLogCount === 0 ? t : { ...t, memory: { ...t.memory, newLogCount: 0 } })),
    [],
  );

  return {
    firstItemIndex: tail.memory.firstItemIndex,
    newLogCount: tail.memory.newLogCount,
    /** Counts the lists shown anew; each opens at its end. */
    listGeneration: tail.listGeneration,
    /** The ids of the rows the last batch added at the end, and that batch's number. */
    added: tail.added,
    batch: tail.batch,
    resetNewLogCount,
  };
}
