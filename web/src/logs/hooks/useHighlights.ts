import { useEffect, useRef, useState } from 'react';
import { highlightMs } from '@/logs/utils/liveTail';

/** Whether a row is highlighted. */
export interface Highlights {
  has(id: number): boolean;
}

/**
 * The rows of the batches still highlighted, one set per batch made once: a new batch or one whose time is
 * up changes the list, never a set, so a fast stream does not copy thousands of ids at every step.
 */
class BatchHighlights implements Highlights {
  constructor(readonly batches: readonly ReadonlySet<number>[]) {}

  has(id: number): boolean {
    for (const batch of this.batches) if (batch.has(id)) return true;
    return false;
  }
}

const none = new BatchHighlights([]);

/** The rows of each new batch, each highlighted for `highlightMs` from its batch's arrival. */
export function useHighlights(added: readonly number[], batch: number): Highlights {
  const [highlighted, setHighlighted] = useState<BatchHighlights>(none);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    if (added.length === 0) return;
    const ids: ReadonlySet<number> = new Set(added);
    setHighlighted((h) => new BatchHighlights([...h.batches, ids]));
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setHighlighted((h) => {
        const rest = h.batches.filter((b) => b !== ids);
        return rest.length === 0 ? none : new BatchHighlights(rest);
      });
    }, highlightMs);
    timers.current.add(timer);
    // Only a new batch starts a timer; each removes exactly its own ids.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [batch]);
  useEffect(() => {
    const running = timers.current;
    return () => running.forEach(clearTimeout);
  }, []);
  return highlighted;
}
