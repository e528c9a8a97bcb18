import { useMemo, useRef } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import { nextListItems, type ListItems } from '@/logs/utils/listItems';

/** The list's items of the visible rows, each expanded row followed by its details; `filter` made the rows. */
export function useListItems(filter: unknown, visible: readonly LogEntry[], expanded: ReadonlySet<number>) {
  const last = useRef<ListItems | null>(null);
  return useMemo(() => {
    last.current = nextListItems(last.current, filter, visible, expanded);
    return last.current.items;
  }, [filter, visible, expanded]);
}
