import { useEffect, useRef, useState } from 'react';
import { highlightMs } from '@/logs/utils/liveTail';

/** The rows of each new batch, each highlighted for `highlightMs` from its batch's arrival. */
export function useHighlights(added: readonly number[], batch: number): ReadonlySet<number> {
  const [highlighted, setHighlighted] = useState<ReadonlySet<number>>(() => new Set());
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const ids = added;
    if (ids.length === 0) return;
    setHighlighted((set) => new Set([...set, ...ids]));
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setHighlighted((set) => {
        const next = new Set(set);
        for (const id of ids) next.delete(id);
        return next;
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
