import { memo, useCallback, useMemo, useRef, useState, type MouseEvent, type Ref } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import { tableMinWidth, type LogColumn } from '@/logs/utils/columns';
import type { FollowState } from '@/lib/store/follow';
import type { FollowEnd } from '@/logs/utils/followEnd';
import { useHighlights } from '@/logs/hooks/useHighlights';
import { useScrollerGestures } from '@/logs/hooks/useScrollerGestures';
import type { ListItem } from '@/logs/utils/listItems';
import { LogList, type LogListHandle } from './LogList';
import { LogRow } from './LogRow';
import type { RowHandlers } from './LogRowCells';
import { Columns, TableHeader, type HeaderCheckbox } from './TableHeader';
import { logTableStyles } from './tableStyles';

export interface TableContext {
  columns: readonly LogColumn[];
  selected: ReadonlySet<number>;
  /** The ids the last live batch added at the end, and that batch's number: they are tinted a while. */
  added: readonly number[];
  batch: number;
  expanded: ReadonlySet<number>;
  handlers: RowHandlers;
  onRowMenu(event: MouseEvent, log: LogEntry): void;
  header: HeaderCheckbox;
}

export interface LogTableProps {
  items: readonly ListItem[];
  /** Whether the list follows its end; while it does, the view moves only down to new rows. */
  follow: FollowState;
  /** Reads the user's gestures away from the end and back. */
  gestures: FollowEnd;
  context: TableContext;
  /** The first row is in view at the top: older rows may be fetched. Called again on each arrival. */
  onTopReached(): void;
  /** Whether the list is scrolled to its top, each time that changes. */
  onAtTopChange(atTop: boolean): void;
  listRef: Ref<LogListHandle>;
}

/** The visible rows under a fixed header; only the rows in view are in the page. */
export const LogTable = memo(function LogTable({
  items,
  follow,
  gestures,
  context,
  onTopReached,
  onAtTopChange,
  listRef,
}: LogTableProps) {
  const header = useRef<HTMLDivElement | null>(null);
  const { scroller, atTopChange } = useScrollerGestures(gestures, onTopReached, onAtTopChange, header);
  // The width of the scroller's scrollbar, which the header leaves free so that its columns line up.
  const [gutter, setGutter] = useState(0);
  const { columns, selected, expanded, handlers, onRowMenu } = context;
  // Kept here, so that a tint step renders the list and the tinted rows only, not the page around them.
  const highlighted = useHighlights(context.added, context.batch);
  const row = useCallback(
    (item: ListItem, _index: number, measure: Ref<HTMLTableRowElement>) => {
      const id = item.log.id;
      const isLog = item.type === 'log';
      return (
        <LogRow
          item={item}
          columns={columns}
          selected={isLog && id !== null && selected.has(id)}
          expanded={isLog && id !== null && expanded.has(id)}
          tint={isLog && id !== null ? highlighted.step(id) : 0}
          handlers={handlers}
          onRowMenu={onRowMenu}
          measure={measure}
        />
      );
    },
    [columns, selected, highlighted, expanded, handlers, onRowMenu],
  );
  const colgroup = useMemo(() => <Columns columns={columns} />, [columns]);
  return (
    <>
      {logTableStyles}
      <TableHeader columns={columns} header={context.header} gutter={gutter} boxRef={header} />
      <LogList
        items={items}
        following={!follow.paused}
        followingEnd={follow.follows}
        follow={gestures}
        columns={colgroup}
        minWidth={tableMinWidth(columns)}
        row={row}
        scroller={scroller}
        onGutter={setGutter}
        onTopReached={onTopReached}
        onAtTopChange={atTopChange}
        handle={listRef}
      />
    </>
  );
});
