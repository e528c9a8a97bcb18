import { itemKey } from './itemLayout';
import type { ListItem } from './listItems';

// React keys for the rows the list renders. A log row that stays in the window keeps its key; a row that
// comes takes the key of one that went, in their order, so that React writes the new record into the
// elements the old one leaves instead of removing a row and building another: a stream that replaces every
// row in view at each step then costs text and attribute changes, not new elements with their styles and
// layout. Details rows keep a key of their own (the list measures them), and so does a row that holds the
// focus or the text selection: its elements leave with it.

export interface RowKeys {
  /** The key of each log row rendered, in the order rendered. */
  byItem: ReadonlyMap<ListItem, string>;
  /** The number of the next new key. */
  next: number;
}

export const noRowKeys: RowKeys = { byItem: new Map(), next: 0 };

/** The keys for `items[start, end)` after `last`; `held(item)` tells a leaving row that keeps its key. */
export function assignRowKeys(
  items: readonly ListItem[],
  start: number,
  end: number,
  last: RowKeys,
  held: (item: ListItem) => boolean,
): RowKeys {
  const staying = new Set<string>();
  for (let i = start; i < end; i++) {
    const key = last.byItem.get(items[i]!);
    if (key !== undefined) staying.add(key);
  }
  const free: string[] = [];
  for (const [item, key] of last.byItem) if (!staying.has(key) && !held(item)) free.push(key);
  let next = last.next;
  let taken = 0;
  const byItem = new Map<ListItem, string>();
  for (let i = start; i < end; i++) {
    const item = items[i]!;
    if (item.type !== 'log') continue;
    byItem.set(item, last.byItem.get(item) ?? (taken < free.length ? free[taken++]! : `row-${next++}`));
  }
  return { byItem, next };
}

/** The React key of an item the list renders. */
export function renderKey(keys: RowKeys, item: ListItem): string {
  return keys.byItem.get(item) ?? itemKey(item);
}
