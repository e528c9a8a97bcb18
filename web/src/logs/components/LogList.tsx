import {
  Fragment,
  memo,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useReducer,
  useRef,
  useState,
  type ReactNode,
  type Ref,
} from 'react';
import { flushSync } from 'react-dom';
import type { FollowEnd } from '@/logs/utils/followEnd';
import { endThreshold } from '@/logs/utils/followEnd';
import { findItem, itemKey, itemLayout, type ItemLayout } from '@/logs/utils/itemLayout';
import type { ListItem } from '@/logs/utils/listItems';
import { assignRowKeys, noRowKeys, renderKey, type RowKeys } from '@/logs/utils/rowKeys';
import { logTableClass, rowHeight } from './tableStyles';

// A windowed list over the table's rows: only the rows in view and a margin around them are in the page,
// in one table moved to their place inside a box as tall as the whole list. Log rows have one fixed height,
// so where a row lies is arithmetic; only the details of expanded rows are measured. A live step renders
// the rows it adds and moves the view once, in the same frame; a step that changes nothing in view
// renders no row, and a scroll within the rendered margin renders nothing at all.

/** The list's handle: the page's moves to its ends. */
export interface LogListHandle {
  scrollToEnd(behavior: ScrollBehavior): void;
  scrollToStart(behavior: ScrollBehavior): void;
}

export interface LogListProps {
  items: readonly ListItem[];
  /** The live tail is on: rows added at the end are followed, unless the user moved away. */
  following: boolean;
  /** Following and at the end: the view moves only down to new rows, so rows above it are not rendered. */
  followingEnd: boolean;
  follow: FollowEnd;
  /** The column widths (a `<colgroup>`) and the table's least width. */
  columns: ReactNode;
  minWidth: number;
  /** One item's `<tr>`; `measure` goes on a details row, whose height varies. */
  row(item: ListItem, index: number, measure: Ref<HTMLTableRowElement>): ReactNode;
  /** The scroller, for the gestures' listeners (null when it goes). */
  scroller(el: HTMLDivElement | null): void;
  /** The scrollbar's width, each time it changes. */
  onGutter(width: number): void;
  /** The first item came into view. */
  onTopReached(): void;
  /** The view is at the very top, each time that changes. */
  onAtTopChange(atTop: boolean): void;
  handle: Ref<LogListHandle>;
}

/** Rows rendered beyond each edge of the view, for a wheel turn or a key before the next render. */
const marginPx = 200;
/** A glide to new rows at the end covers at most this many views; a longer way is a jump. */
const glideViews = 2;

/** The item at the view's top, and where it stood. */
interface Anchor {
  item: ListItem;
  index: number;
  offset: number;
}

export const LogList = memo(function LogList(props: LogListProps) {
  const { items, following, followingEnd, follow, row } = props;
  const el = useRef<HTMLDivElement | null>(null);
  const [, rerender] = useReducer((n: number) => n + 1, 0);
  const [viewHeight, setViewHeight] = useState(() => window.innerHeight);
  const [measured, setMeasured] = useState<ReadonlyMap<string, number>>(() => new Map());
  const [oneRow, setOneRow] = useState(rowHeight);
  // What the last commit left: the view's top, the item it starts in, the rendered range, the edges.
  const state = useRef({
    mounted: false,
    items: items,
    layout: null as ItemLayout | null,
    top: 0,
    anchor: null as Anchor | null,
    start: 0,
    end: 0,
    atTop: null as boolean | null,
    atBottom: null as boolean | null,
    firstInView: null as string | null,
    keys: noRowKeys as RowKeys,
  });
  const callbacks = useRef(props);
  callbacks.current = props;

  const layout = useMemo(() => itemLayout(items, oneRow, (key) => measured.get(key)), [items, oneRow, measured]);
  const s = state.current;
  const n = items.length;
  const endTop = Math.max(0, layout.total - viewHeight);

  // Where the view will stand after this commit: on the same item as before (rows put in or dropped at the
  // front keep it in place), or at the end when new rows at the end are followed.
  // The view is moved only by that shift: a scroll running meanwhile (a glide, a key's smooth scroll) goes on.
  let shift = 0;
  if (s.layout !== layout && s.anchor) {
    const at = findItem(items, s.anchor.item, s.anchor.index);
    if (at >= 0) shift = layout.offset(at) - s.anchor.offset;
  }
  const top = Math.min(Math.max(0, s.top + shift), endTop);
  const grew = s.items !== items && n > 0 && (s.items.length === 0 || items[n - 1] !== s.items[s.items.length - 1]);
  const pin = !s.mounted || (grew && following && !follow.away);
  const now = performance.now();
  let start: number;
  let end: number;
  if (pin) {
    // The rows from the view down to the end, so that a glide there shows rows all the way; a way longer
    // than a few views is jumped, so only the rows at the end.
    const from = layout.indexAt(top);
    const to = layout.indexAt(endTop);
    // A jump (a stream's follows come too close for a glide) leaves no rows above the view.
    const glide =
      s.mounted && follow.glidesAt(now) && layout.offset(to) - layout.offset(from) <= glideViews * viewHeight;
    start = layout.indexAt((glide ? top : endTop) - (followingEnd ? 0 : marginPx));
    end = n;
  } else {
    start = layout.indexAt(top - (followingEnd ? 0 : marginPx));
    end = Math.min(n, layout.indexAt(top + viewHeight + marginPx) + 1);
  }
  const glideFrom = pin && s.mounted && start <= layout.indexAt(top) ? top : null;

  // After the commit, before the frame: the view put where it was meant to be, and the edges told.
  useLayoutEffect(() => {
    const box = el.current;
    if (!box) return;
    const st = state.current;
    if (pin) {
      const behavior = st.mounted ? follow.followBehavior(now) : 'auto';
      const target = box.scrollHeight - box.clientHeight;
      if (behavior === 'smooth' && glideFrom !== null) {
        if (Math.abs(box.scrollTop - glideFrom) >= 1) box.scrollTop = glideFrom;
        box.scrollTo({ top: target, behavior: 'smooth' });
      } else if (behavior !== false && Math.abs(box.scrollTop - target) >= 1) box.scrollTop = target;
      else if (behavior === false && shift !== 0) box.scrollTop += shift;
    } else if (shift !== 0) box.scrollTop += shift;
    st.mounted = true;
    st.layout = layout;
    st.items = items;
    st.start = start;
    st.end = end;
    st.keys = keys;
    placed(box.scrollTop);
  });

  // Records where the view stands and tells the edges that changed.
  const placed = (viewTop: number) => {
    const st = state.current;
    st.top = viewTop;
    const lay = layoutRef.current;
    const first = lay.indexAt(viewTop);
    const item = st.items[first];
    st.anchor = item ? { item, index: first, offset: lay.offset(first) } : null;
    const cb = callbacks.current;
    const atTop = viewTop <= 0;
    if (atTop !== st.atTop) {
      st.atTop = atTop;
      cb.onAtTopChange(atTop);
    }
    const atBottom = lay.total - viewTop - viewHeightRef.current <= endThreshold;
    if (atBottom !== st.atBottom) {
      st.atBottom = atBottom;
      cb.follow.bottom(atBottom);
    }
    // Told again when another row comes first while in view (rows left at the front, a reload).
    const firstInView = first === 0 && item ? itemKey(item) : null;
    if (firstInView !== st.firstInView) {
      st.firstInView = firstInView;
      if (firstInView !== null) cb.onTopReached();
    }
  };
  const layoutRef = useRef(layout);
  layoutRef.current = layout;
  const viewHeightRef = useRef(viewHeight);
  viewHeightRef.current = viewHeight;

  // The scroller's listeners and observers, for its lifetime.
  const details = useRef<ResizeObserver | null>(null);
  useEffect(() => {
    const box = el.current!;
    const onScroll = () => {
      const st = state.current;
      placed(box.scrollTop);
      // Rendered again only when the view reaches past the rendered rows.
      const lay = layoutRef.current;
      const from = lay.indexAt(box.scrollTop);
      const to = Math.min(st.items.length, lay.indexAt(box.scrollTop + viewHeightRef.current) + 1);
      if (from < st.start || to > st.end) flushSync(rerender);
    };
    box.addEventListener('scroll', onScroll, { passive: true });
    let gutter = -1;
    const sizes = new ResizeObserver(() => {
      const g = box.offsetWidth - box.clientWidth;
      if (g !== gutter) callbacks.current.onGutter((gutter = g));
      setViewHeight(box.clientHeight);
    });
    sizes.observe(box);
    details.current = new ResizeObserver((entries) => {
      setMeasured((last) => {
        let next: Map<string, number> | null = null;
        for (const e of entries) {
          const key = (e.target as HTMLElement).dataset.key;
          const h = e.borderBoxSize[0]?.blockSize ?? e.target.getBoundingClientRect().height;
          if (!key || h === 0 || last.get(key) === h) continue;
          next ??= new Map(last);
          next.set(key, h);
        }
        return next ?? last;
      });
    });
    callbacks.current.scroller(box);
    // The rows' own height, as the page's fonts make it.
    const tr = box.querySelector('tr[data-log-id]');
    const h = tr?.getBoundingClientRect().height;
    if (h && Math.abs(h - rowHeight) >= 0.5) setOneRow(h);
    return () => {
      callbacks.current.scroller(null);
      box.removeEventListener('scroll', onScroll);
      sizes.disconnect();
      details.current?.disconnect();
    };
    // The listeners read everything through refs.
  }, []);

  const measure = useMemo<Ref<HTMLTableRowElement>>(
    () => (tr) => {
      if (!tr) return;
      details.current?.observe(tr);
      return () => details.current?.unobserve(tr);
    },
    [],
  );

  useImperativeHandle(
    props.handle,
    () => ({
      scrollToEnd: (behavior) => {
        const box = el.current;
        box?.scrollTo({ top: box.scrollHeight - box.clientHeight, behavior });
      },
      scrollToStart: (behavior) => el.current?.scrollTo({ top: 0, behavior }),
    }),
    [],
  );

  const held = heldRows(el.current);
  const keys = assignRowKeys(items, start, end, s.keys, (item) => item.log.id !== null && held.has(item.log.id));
  const rows: ReactNode[] = [];
  for (let i = start; i < end; i++) {
    const item = items[i]!;
    rows.push(<Fragment key={renderKey(keys, item)}>{row(item, i, measure)}</Fragment>);
  }
  return (
    <div
      ref={el}
      data-testid="log-scroller"
      // Focused by a click on a row, so that the keys scroll it.
      tabIndex={0}
      // The rows' box does not size the page around it, and what changes inside it stays inside.
      style={{ flex: 1, minHeight: 0, overflow: 'auto', overflowAnchor: 'none', contain: 'strict', outline: 'none' }}
    >
      <div style={{ position: 'relative', height: layout.total, minWidth: props.minWidth }}>
        <table
          className={logTableClass}
          aria-label="Logs"
          style={{ position: 'absolute', top: 0, transform: `translateY(${layout.offset(start)}px)` }}
        >
          {props.columns}
          <tbody>{rows}</tbody>
        </table>
      </div>
    </div>
  );
});

/** The ids of the rows in `box` that hold the focus or an end of the text selection. */
function heldRows(box: HTMLElement | null): Set<number> {
  const held = new Set<number>();
  if (!box) return held;
  const selection = document.getSelection();
  for (const node of [document.activeElement, selection?.anchorNode, selection?.focusNode]) {
    const element = node instanceof Element ? node : (node?.parentElement ?? null);
    const tr = element && box.contains(element) ? element.closest<HTMLElement>('tr[data-log-id]') : null;
    if (tr?.dataset.logId) held.add(Number(tr.dataset.logId));
  }
  return held;
}
