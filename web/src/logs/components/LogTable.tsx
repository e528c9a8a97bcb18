import Box from '@mui/material/Box';
import Checkbox from '@mui/material/Checkbox';
import {
  createContext,
  forwardRef,
  memo,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type ComponentPropsWithoutRef,
  type MouseEvent,
  type Ref,
  type RefObject,
} from 'react';
import { TableVirtuoso, type ItemProps, type TableComponents, type TableVirtuosoHandle } from 'react-virtuoso';
import type { LogEntry } from '@/lib/backend/records';
import { isTextField } from '@/lib/textField';
import { tableMinWidth, type LogColumn } from '@/logs/utils/columns';
import type { ListItem } from '@/logs/utils/listItems';
import type { FollowState } from '@/lib/store/follow';
import type { FollowEnd } from '@/logs/utils/followEnd';
import type { Highlights } from '@/logs/hooks/useHighlights';
import { LogDetails } from './LogDetails';
import { LogRowCells, type RowHandlers } from './LogRowCells';
import { cell, logTableClass, logTableStyles, rowHeight } from './tableStyles';

export interface TableContext {
  columns: readonly LogColumn[];
  selected: ReadonlySet<number>;
  highlighted: Highlights;
  expanded: ReadonlySet<number>;
  handlers: RowHandlers;
  onRowMenu(event: MouseEvent, log: LogEntry): void;
  header: {
    checked: boolean;
    indeterminate: boolean;
    onChange(): void;
  };
}

export interface LogTableProps {
  items: readonly ListItem[];
  firstItemIndex: number;
  /** Whether the list follows its end; while it does, the view moves only down to new rows. */
  follow: FollowState;
  /** Reads the user's gestures away from the end and back. */
  gestures: FollowEnd;
  context: TableContext;
  /** The first row is in view at the top: older rows may be fetched. Called again on each arrival. */
  onTopReached(): void;
  /** Whether the list is scrolled to its top, each time that changes. */
  onAtTopChange(atTop: boolean): void;
  listRef: Ref<TableVirtuosoHandle>;
}

/**
 * Feeds the scroller's wheel, key, drag and scroll events to the follow state, and finds arrivals at the
 * top: the list's report, and any further wheel or key upwards while there (where no scroll can happen).
 */
function useScrollerGestures(
  follow: FollowEnd,
  onTopReached: () => void,
  onAtTopChange: (atTop: boolean) => void,
  header: RefObject<HTMLElement | null>,
) {
  const top = useRef({ onTopReached, onAtTopChange });
  top.current = { onTopReached, onAtTopChange };
  const scroller = useRef<HTMLElement | null>(null);
  // The width of the scroller's scrollbar, which the header leaves free so that its columns line up.
  const [gutter, setGutter] = useState(0);
  // The list reports being at the top before it first scrolls to its end; that is no arrival.
  const scrolled = useRef(false);
  const detach = useRef<(() => void) | null>(null);
  useEffect(() => () => detach.current?.(), []);
  const scrollerRef = useCallback(
    (el: HTMLElement | Window | null) => {
      detach.current?.();
      detach.current = null;
      scroller.current = el instanceof HTMLElement ? el : null;
      if (!(el instanceof HTMLElement)) return;
      // A smooth scroll of the list towards its end that is still running would carry on past the user's
      // gesture upwards; stopping it where it is leaves the gesture alone to move the list.
      const stopFollowing = () => el.scrollTo({ top: el.scrollTop, behavior: 'instant' });
      const onWheel = (e: WheelEvent) => {
        const wasAway = follow.away;
        follow.wheel(e.deltaMode === WheelEvent.DOM_DELTA_LINE ? e.deltaY * 40 : e.deltaY, el);
        if (follow.away && !wasAway) stopFollowing();
        if (e.deltaY < 0 && el.scrollTop <= 0) top.current.onTopReached();
      };
      const onKey = (e: KeyboardEvent) => {
        if (isTextField(e.target)) return;
        follow.key(e.key, e.shiftKey, el);
        if (e.key !== 'PageUp' && e.key !== 'ArrowUp' && e.key !== 'Home') return;
        if (el.scrollTop <= 0) top.current.onTopReached();
        else if (!follow.away) stopFollowing();
      };
      const onScroll = () => {
        scrolled.current = true;
        // A narrow window scrolls the rows sideways; the header follows them.
        if (header.current && header.current.scrollLeft !== el.scrollLeft) header.current.scrollLeft = el.scrollLeft;
        follow.scroll(el);
      };
      const onDown = (e: PointerEvent) => {
        if (e.target === el) follow.dragStart();
      };
      const onUp = () => follow.dragEnd(el);
      const sizes = new ResizeObserver(() => setGutter(el.offsetWidth - el.clientWidth));
      sizes.observe(el);
      el.addEventListener('wheel', onWheel, { passive: true });
      el.addEventListener('scroll', onScroll, { passive: true });
      el.addEventListener('pointerdown', onDown);
      document.addEventListener('keydown', onKey, true);
      window.addEventListener('pointerup', onUp);
      detach.current = () => {
        sizes.disconnect();
        el.removeEventListener('wheel', onWheel);
        el.removeEventListener('scroll', onScroll);
        el.removeEventListener('pointerdown', onDown);
        document.removeEventListener('keydown', onKey, true);
        window.removeEventListener('pointerup', onUp);
      };
    },
    [follow, header],
  );
  const atTopStateChange = useCallback((atTop: boolean) => {
    if (!atTop) {
      top.current.onAtTopChange(false);
      return;
    }
    // Checked a frame later, once the list has placed its rows: rows that fit on screen are at the top
    // without any scroll.
    requestAnimationFrame(() => {
      const el = scroller.current;
      if (!el || el.scrollTop > 0 || (!scrolled.current && el.scrollHeight > el.clientHeight)) return;
      top.current.onAtTopChange(true);
      top.current.onTopReached();
    });
  }, []);
  return { scrollerRef, atTopStateChange, gutter };
}

const Scroller = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<'div'>>(function Scroller(props, ref) {
  return <div {...props} ref={ref} data-testid="log-scroller" />;
});

/** The column widths, the same for the header table and the rows' table. */
function Columns({ columns }: { columns: readonly LogColumn[] }) {
  return (
    <colgroup>
      {columns.map((column) => (
        <col key={column.id} style={{ width: column.width }} />
      ))}
    </colgroup>
  );
}

function Table({ context, children, ...props }: ComponentPropsWithoutRef<'table'> & { context?: TableContext }) {
  // A narrow window scrolls the table sideways rather than squeezing the message out of it.
  const minWidth = context ? tableMinWidth(context.columns) : undefined;
  return (
    <table {...props} className={logTableClass} aria-label="Logs" style={{ ...props.style, minWidth }}>
      {context && <Columns columns={context.columns} />}
      {children}
    </table>
  );
}

// Called as a row enters the page, before it is drawn: the header shows in the same frame as the first row.
const RowShown = createContext<() => void>(() => {});

function TableRow({ item, context, ...props }: ItemProps<ListItem> & { context: TableContext }) {
  const rowShown = useContext(RowShown);
  useLayoutEffect(() => rowShown(), [rowShown]);
  const id = item.log.id;
  const isLog = item.type === 'log';
  const onContextMenu = (event: MouseEvent<HTMLTableRowElement>) => {
    // The checkbox and arrow cells keep their own gestures.
    if (isLog && (event.target as Element).closest('[data-col="select"], [data-col="expand"]')) return;
    context.onRowMenu(event, item.log);
  };
  return (
    <tr
      {...props}
      data-log-id={isLog && id !== null ? id : undefined}
      data-details-of={!isLog && id !== null ? id : undefined}
      data-selected={isLog && id !== null && context.selected.has(id) ? '' : undefined}
      data-new={(isLog && id !== null && context.highlighted.step(id)) || undefined}
      onContextMenu={onContextMenu}
    />
  );
}

const components: TableComponents<ListItem, TableContext> = { Scroller, Table, TableRow };

// The header changes with the columns and the selection, not with every batch of rows.
const TableHeader = memo(function TableHeader({
  columns,
  header,
  gutter,
  hidden,
  boxRef,
}: {
  columns: readonly LogColumn[];
  header: TableContext['header'];
  gutter: number;
  hidden: boolean;
  boxRef: RefObject<HTMLDivElement | null>;
}) {
  return (
    <Box
      ref={boxRef}
      sx={{
        flex: 'none',
        pr: `${gutter}px`,
        bgcolor: 'background.default',
        overflow: 'hidden',
        visibility: hidden ? 'hidden' : 'visible',
      }}
    >
      <table className={logTableClass} aria-label="Log columns" style={{ minWidth: tableMinWidth(columns) }}>
        <Columns columns={columns} />
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column.id} style={{ width: column.width }}>
                {column.id === 'select' ? (
                  <Checkbox
                    size="small"
                    checked={header.checked}
                    indeterminate={header.indeterminate}
                    onChange={header.onChange}
                    className={cell.check}
                    slotProps={{ input: { 'aria-label': 'Select all logs' } }}
                  />
                ) : column.id === 'expand' || column.id === 'level' ? null : (
                  column.label
                )}
              </th>
            ))}
          </tr>
        </thead>
      </table>
    </Box>
  );
});

function itemContent(_index: number, item: ListItem, context: TableContext) {
  if (item.type === 'expansion') {
    return (
      <Box
        component="td"
        colSpan={context.columns.length}
        sx={{ bgcolor: 'background.paper', borderBottom: 1, borderColor: 'divider' }}
      >
        <LogDetails log={item.log} />
      </Box>
    );
  }
  const id = item.log.id;
  return (
    <LogRowCells
      log={item.log}
      columns={context.columns}
      selected={id !== null && context.selected.has(id)}
      expanded={id !== null && context.expanded.has(id)}
      handlers={context.handlers}
    />
  );
}

function itemKey(index: number, item: ListItem) {
  return item.log.id === null ? `${item.type}@${index}` : `${item.type}-${item.log.id}`;
}

/** The visible rows under a fixed header; only the rows in view are in the page. */
export function LogTable({
  items,
  firstItemIndex,
  follow,
  gestures,
  context,
  onTopReached,
  onAtTopChange,
  listRef,
}: LogTableProps) {
  const header = useRef<HTMLDivElement | null>(null);
  const { scrollerRef, atTopStateChange, gutter } = useScrollerGestures(gestures, onTopReached, onAtTopChange, header);
  // Called by the list with its own idea of being at the bottom, which a running smooth scroll keeps true:
  // the user's gestures decide instead.
  const followOutput = useCallback(() => gestures.followBehavior(performance.now()), [gestures]);
  // A list that mounts shows no row for a few frames while it places itself at its end; the header waits
  // for its first row, so that it never stands over an empty table. Given the rows' height, the list does
  // not first mount one row to measure it and take it away again.
  const [placed, setPlaced] = useState(false);
  const placedOnce = useRef(false);
  const onRowShown = useCallback(() => {
    if (placedOnce.current) return;
    placedOnce.current = true;
    setPlaced(true);
  }, []);
  return (
    <>
      {logTableStyles}
      {/* The header stands above the scroller, not stuck inside it: WebKit paints a sticky table header a
          frame behind a fast scroll, so rows showed above it while the list followed a stream. */}
      <TableHeader columns={context.columns} header={context.header} gutter={gutter} hidden={!placed} boxRef={header} />
      <RowShown.Provider value={onRowShown}>
        <TableVirtuoso<ListItem, TableContext>
          ref={listRef}
          style={{ flex: 1, minHeight: 0 }}
          data={items as ListItem[]}
          context={context}
          components={components}
          firstItemIndex={firstItemIndex}
          initialTopMostItemIndex={{ index: 'LAST', align: 'end' }}
          followOutput={follow.paused ? false : followOutput}
          scrollerRef={scrollerRef}
          startReached={onTopReached}
          atBottomStateChange={(atBottom) => gestures.bottom(atBottom)}
          atTopStateChange={atTopStateChange}
          computeItemKey={itemKey}
          itemContent={itemContent}
          // Rows around the view are ready for a wheel turn or a key. A list that follows its end never shows
          // the rows above the view before its next jump, so it does not render them (WebKit would lay out and
          // paint them at every step); those below keep each jump to the new end covered until the list has
          // rendered there.
          increaseViewportBy={follow.follows ? { top: 0, bottom: 200 } : 200}
          defaultItemHeight={rowHeight}
        />
      </RowShown.Provider>
    </>
  );
}
