import { useEffect, useMemo, useRef } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import type { RowQuery } from '@/lib/rows/rowQuery';

/**
 * Older pages load when the list reaches its top: the list's own report, and a change of the rows while it
 * stays there. `firstItemIndex` tells rows put in front, which move the view down from the top.
 */
export function useOlderPages(query: RowQuery, pages: readonly (readonly LogEntry[])[], firstItemIndex: number) {
  const queryRef = useRef(query);
  queryRef.current = query;
  const atTop = useRef(false);
  const onTopReached = useMemo(
    () => () => {
      const q = queryRef.current;
      if (!q.isLoadingOlder && q.hasOlderPages) void q.loadOlder();
    },
    [],
  );
  const onAtTopChange = useMemo(() => (top: boolean) => (atTop.current = top), []);
  // The list tells of arriving at the top only when that changes, so a change of the rows while it stays
  // there (a reload, an older page without a visible row) is checked here. Rows put in front move the view
  // down from the top, so those are left to the list.
  const frontIndex = useRef(firstItemIndex);
  useEffect(() => {
    const put = firstItemIndex !== frontIndex.current;
    frontIndex.current = firstItemIndex;
    if (atTop.current && !put) onTopReached();
  }, [pages, firstItemIndex, onTopReached]);
  return { onTopReached, onAtTopChange };
}
