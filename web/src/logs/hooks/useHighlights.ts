import { useEffect, useState } from 'react';
import { highlightMs } from '@/logs/utils/liveTail';
import { nextTintRead, tintStep } from '@/logs/utils/tintSteps';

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

  /** Whether the row is still highlighted at `now`. */
  holds(id: number, now: number): boolean {
    return this.batches.some((b) => now - b.at < highlightMs && b.ids.has(id));
  }

  /** The batches still highlighted at `now`, read at that time. */
  at(now: number, added?: Batch): BatchHighlights {
    const rest = this.batches.filter((b) => now - b.at < highlightMs);
    if (added) rest.push(added);
    return rest.length === 0 ? none : new BatchHighlights(rest, now);
  }
}

const none = new BatchHighlights([], 0);

/**
 * The rows of each new batch, each highlighted for `highlightMs` from its batch's arrival; a row already
 * highlighted keeps its first arrival. A new batch's rows are highlighted in the render that shows them
 * (one frame, not the rows and then their tint). While any is, the highlights are read again when
 * `nextTintRead` says, so that their tints fade and go.
 */
export function useHighlights(added: readonly number[], batch: number): Highlights {
  const [state, setState] = useState<{ batch: number | null; highlighted: BatchHighlights }>({
    batch: null,
    highlighted: none,
  });
  let { highlighted } = state;
  if (state.batch !== batch) {
    // Read while rendering: React renders again before it commits, so the new rows come tinted.
    const now = performance.now();
    const ids = new Set(added.filter((id) => !highlighted.holds(id, now)));
    if (ids.size > 0) highlighted = highlighted.at(now, { ids, at: now });
    setState({ batch, highlighted });
  }
  useEffect(() => {
    if (highlighted.batches.length === 0) return;
    // The batches are in order of arrival: the first ends first, the last came last.
    const wait = nextTintRead(highlighted.batches[0]!.at, highlighted.batches.at(-1)!.at, performance.now());
    const tick = setTimeout(
      () =>
        setState((s) =>
          s.highlighted === highlighted ? { ...s, highlighted: s.highlighted.at(performance.now()) } : s,
        ),
      wait,
    );
    return () => clearTimeout(tick);
  }, [highlighted]);
  return highlighted;
}
