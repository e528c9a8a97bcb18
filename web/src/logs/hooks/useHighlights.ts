import { useEffect, useRef, useState } from 'react';
import { highlightMs } from '@/logs/utils/liveTail';
import { tintStep, tintStepMs } from '@/logs/utils/tintSteps';

/** Whether a row is highlighted, and how far its tint has faded. */
export interface Highlights {
  /** 0 when the row is not highlighted, else its tint step (1 when it has just come). */
  step(id: number): number;
}

interface Batch {
  ids: ReadonlySet<number>;
  at: number;
}

/**
 * The rows of the batches still highlighted, one set per batch made once: a new batch, a tint step or a
 * batch whose time is up changes the list, never a set, so a fast stream does not copy thousands of ids at
 * every step.
 */
class BatchHighlights implements Highlights {
  constructor(
    readonly batches: readonly Batch[],
    readonly now: number,
  ) {}

  step(id: number): number {
    for (const batch of this.batches) if (batch.ids.has(id)) return tintStep(this.now - batch.at);
    return 0;
  }
}

const none = new BatchHighlights([], 0);

/**
 * The rows of each new batch, each highlighted for `highlightMs` from its batch's arrival. While any is, the
 * highlights are read again at least every `tintStepMs`, so that their tints fade.
 */
export function useHighlights(added: readonly number[], batch: number): Highlights {
  const [highlighted, setHighlighted] = useState<BatchHighlights>(none);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    if (added.length === 0) return;
    const ids = { ids: new Set(added), at: performance.now() };
    setHighlighted((h) => new BatchHighlights([...h.batches, ids], ids.at));
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setHighlighted((h) => {
        const rest = h.batches.filter((b) => b !== ids);
        return rest.length === 0 ? none : new BatchHighlights(rest, performance.now());
      });
    }, highlightMs);
    timers.current.add(timer);
    // Only a new batch starts a timer; each removes exactly its own ids.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [batch]);
  // The next tint step, unless a batch or the end of one comes first.
  useEffect(() => {
    if (highlighted.batches.length === 0) return;
    const tick = setTimeout(
      () => setHighlighted((h) => (h === highlighted ? new BatchHighlights(h.batches, performance.now()) : h)),
      tintStepMs,
    );
    return () => clearTimeout(tick);
  }, [highlighted]);
  useEffect(() => {
    const running = timers.current;
    return () => running.forEach(clearTimeout);
  }, []);
  return highlighted;
}
