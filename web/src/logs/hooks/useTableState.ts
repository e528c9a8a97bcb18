import { useCallback, useMemo, useRef, useState } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import type { FollowState } from '@/lib/store/follow';
import type { InterfaceStore } from '@/lib/store/store';
import type { LogColumn } from '@/logs/utils/columns';
import type { TableContext } from '@/logs/components/LogTable';
import type { RowHandlers } from '@/logs/components/LogRowCells';
import { useHeaderCheckbox } from './useHeaderCheckbox';
import { useListHandle } from './useListHandle';
import { useLiveTail } from './useLiveTail';
import { useRowMenu } from './useRowMenu';

interface TableStateInput {
  projectId: string;
  rowKey: string;
  visible: LogEntry[];
  /** Live rows the list would show that were held back (see `heldRowBound`). */
  heldBack: number;
  /** Whether the list is on screen (rows loaded and some visible). */
  shown: boolean;
  follow: FollowState;
  selected: ReadonlySet<number>;
  store: InterfaceStore;
}

/**
 * The page state of the log table, put together from the live tail, the list handle, the
 * row menu and the header checkbox; here only the expanded rows and the follow toggles that join them.
 */
export function useTableState(input: TableStateInput) {
  const { projectId, rowKey, visible, heldBack, shown, follow, selected, store } = input;
  const [expanded, setExpanded] = useState<ReadonlySet<number>>(() => new Set());
  const tail = useLiveTail({ rowKey, visible, heldBack, shown, follow });
  const { listRef, gestures, scrollToLast } = useListHandle(store, tail.listGeneration);

  const { resetNewLogCount } = tail;
  const onTogglePause = useCallback(() => {
    if (store.getState().follow.paused) {
      scrollToLast();
      resetNewLogCount();
    }
    store.getState().togglePause();
  }, [store, scrollToLast, resetNewLogCount]);
  const onPillClick = useCallback(() => {
    scrollToLast();
    if (store.getState().follow.paused) store.getState().togglePause();
    resetNewLogCount();
  }, [store, scrollToLast, resetNewLogCount]);

  // The gestures read the rows of the moment through a ref, so the handlers never change and rows are
  // not redrawn for them.
  const visibleRef = useRef(visible);
  visibleRef.current = visible;

  const handlers = useMemo<RowHandlers>(
    () => ({
      onSelect: (id, mode) => store.getState().selectLog(id, mode, visibleRef.current),
      onToggleExpand: (id) =>
        setExpanded((set) => {
          const next = new Set(set);
          if (!next.delete(id)) next.add(id);
          return next;
        }),
    }),
    [store],
  );
  const onRowMenu = useRowMenu(store, projectId, visibleRef);
  const header = useHeaderCheckbox(store, visible, selected, visibleRef);

  const tableContext = useCallback(
    (columns: readonly LogColumn[]): TableContext => ({
      columns,
      selected,
      added: tail.added,
      batch: tail.batch,
      expanded,
      handlers,
      onRowMenu,
      header,
    }),
    [selected, tail.added, tail.batch, expanded, handlers, onRowMenu, header],
  );

  return {
    listRef,
    gestures,
    expanded,
    firstItemIndex: tail.firstItemIndex,
    newLogCount: tail.newLogCount,
    listGeneration: tail.listGeneration,
    onTogglePause,
    onPillClick,
    tableContext,
  };
}
