import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import type { TableVirtuosoHandle } from 'react-virtuoso';
import type { LogEntry } from '@/lib/backend/records';
import { writeClipboardText } from '@/lib/clipboard';
import { openContextMenu } from '@/lib/context-menu/openContextMenu';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceStore } from '@/lib/store/store';
import { toast } from '@/lib/toast/toastStore';
import { openInspectorWindow } from '@/lib/windows';
import type { LogColumn } from './columns';
import { deleteLogIds } from './deleteLogs';
import { exportLogsToFile } from '@/lib/export/fileExport';
import { FollowEnd } from './followEnd';
import { highlightMs, initialFirstItemIndex, initialTail, tailStep, type TailMemory } from './liveTail';
import type { TableContext } from './LogTable';
import type { RowHandlers } from './LogRowCells';
import { rowMenuEntries } from './rowMenu';
import { holdFrontRows } from './rows';

interface TableStateInput {
  projectId: string;
  rowKey: string;
  visible: LogEntry[];
  /** Whether the list is on screen (rows loaded and some visible). */
  shown: boolean;
  isPaused: boolean;
  selected: ReadonlySet<number>;
  store: InterfaceStore;
}

interface Tail {
  rows: LogEntry[] | null;
  rowKey: string | null;
  shown: boolean;
  memory: TailMemory;
  listGeneration: number;
  added: number[];
  batch: number;
}

const initial: Tail = {
  rows: null,
  rowKey: null,
  shown: false,
  memory: initialTail,
  listGeneration: 0,
  added: [],
  batch: 0,
};

/** How many visible rows have an id, and how many of those are selected. */
function countSelected(visible: readonly LogEntry[], selected: ReadonlySet<number>) {
  let withId = 0;
  let s = 0;
  for (const row of visible) {
    if (row.id === null) continue;
    withId++;
    if (selected.has(row.id)) s++;
  }
  return { withId, s };
}

/** The page state of the log table: expanded rows, the live tail's memory, highlights and the gestures. */
export function useTableState({ projectId, rowKey, visible, shown, isPaused, selected, store }: TableStateInput) {
  const client = useQueryClient();
  const listRef = useRef<TableVirtuosoHandle>(null);
  const [expanded, setExpanded] = useState<ReadonlySet<number>>(() => new Set());
  const [highlighted, setHighlighted] = useState<ReadonlySet<number>>(() => new Set());
  const [tail, setTail] = useState<Tail>(initial);

  // Derived from each new list of visible rows during render, so that the first-item index changes in the
  // same render as the rows put in front and the list keeps its place.
  if (tail.rows !== visible || tail.rowKey !== rowKey || tail.shown !== shown) {
    const keyChanged = tail.rowKey !== rowKey;
    // Rows of another cached key are not new: forget the remembered first row and count.
    const prev = keyChanged ? { ...tail.memory, firstId: null, count: 0 } : tail.memory;
    const step = tailStep(prev, visible, isPaused);
    let memory = step.memory;
    let listGeneration = tail.listGeneration;
    if (shown && (!tail.shown || keyChanged)) {
      // The list is shown anew: it opens at its end with the first-item index at its start value.
      memory = { ...memory, firstItemIndex: initialFirstItemIndex };
      listGeneration++;
    }
    setTail({
      rows: visible,
      rowKey,
      shown,
      memory,
      listGeneration,
      added: step.added,
      batch: step.added.length > 0 ? tail.batch + 1 : tail.batch,
    });
  }

  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const ids = tail.added;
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
  }, [tail.batch]);
  useEffect(() => {
    const running = timers.current;
    return () => running.forEach(clearTimeout);
  }, []);

  // Whether the user scrolled away from the end; the list follows new rows only while not.
  const [away, setAway] = useState(false);
  const [follow] = useState(() => new FollowEnd(setAway));
  const scrollToLast = useCallback(() => {
    follow.toEnd();
    listRef.current?.scrollToIndex({ index: 'LAST', behavior: 'smooth' });
  }, [follow]);
  useEffect(() => {
    store.getState().setLogListHandle({
      scrollToFirst: () => {
        follow.leave();
        listRef.current?.scrollToIndex({ index: 0, behavior: 'smooth' });
      },
      scrollToLast,
    });
    return () => store.getState().setLogListHandle(null);
  }, [store, scrollToLast, follow]);

  const resetNewLogCount = useCallback(
    () => setTail((t) => (t.memory.newLogCount === 0 ? t : { ...t, memory: { ...t.memory, newLogCount: 0 } })),
    [],
  );
  const onToggleFollowing = useCallback(() => {
    if (store.getState().isPaused) {
      scrollToLast();
      resetNewLogCount();
    }
    store.getState().togglePause();
  }, [store, scrollToLast, resetNewLogCount]);
  const onPillClick = useCallback(() => {
    scrollToLast();
    if (store.getState().isPaused) store.getState().togglePause();
    resetNewLogCount();
  }, [store, scrollToLast, resetNewLogCount]);

  // The gestures read the rows of the moment through a ref, so the handlers never change and rows are
  // not redrawn for them.
  const visibleRef = useRef(visible);
  visibleRef.current = visible;
  const projectRef = useRef(projectId);
  projectRef.current = projectId;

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

  const onRowMenu = useCallback(
    (event: MouseEvent, log: LogEntry) => {
      const entries = rowMenuEntries(log, store.getState().selectedLogIds, visibleRef.current, {
        copy: (text) => void writeClipboardText(text).catch(() => {}),
        openInspector: (logId) => void openInspectorWindow(logId, projectRef.current),
        exportRows: (rows) => void exportLogsToFile(rows, 'json').catch(() => {}),
        deleteSelection: (ids) =>
          void deleteLogIds(ids).then(
            () => {
              store.getState().clearSelection();
              void client.invalidateQueries({ queryKey: queryKeys.logs });
            },
            () => toast.error('The selected logs could not be deleted.'),
          ),
      });
      openContextMenu(event, entries);
    },
    [store, client],
  );

  // Only visible selected rows count: ids of rows this filter does not show are never acted on from here.
  const { withId, s } = useMemo(() => countSelected(visible, selected), [visible, selected]);
  const header = useMemo(
    () => ({
      checked: s > 0 && s === withId,
      indeterminate: s > 0 && s < withId,
      onChange: () => {
        const state = store.getState();
        if (countSelected(visibleRef.current, state.selectedLogIds).s === withId) state.clearSelection();
        else state.selectAll(visibleRef.current);
      },
    }),
    [s, withId, store],
  );

  const tableContext = useCallback(
    (columns: readonly LogColumn[]): TableContext => ({
      columns,
      selected,
      highlighted,
      expanded,
      handlers,
      onRowMenu,
      header,
    }),
    [selected, highlighted, expanded, handlers, onRowMenu, header],
  );

  // A list shown anew opens at its end, so it follows from there.
  useEffect(() => follow.toEnd(), [follow, tail.listGeneration]);
  const following = !isPaused && !away;
  useEffect(() => {
    holdFrontRows(client, !following);
    return () => holdFrontRows(client, false);
  }, [client, following]);

  return {
    listRef,
    follow,
    /** The list follows new rows: live tail is on and the user has not scrolled away from the end. */
    following,
    expanded,
    firstItemIndex: tail.memory.firstItemIndex,
    newLogCount: tail.memory.newLogCount,
    listGeneration: tail.listGeneration,
    onToggleFollowing,
    onPillClick,
    tableContext,
  };
}
