import type { ListItem } from './listItems';

// Where each item of the list lies. Log rows all have one height; only the details of expanded rows differ,
// and there are few of those, so the layout keeps only their places and the sum of their extra heights:
// an offset or a lookup costs a search among them, not a pass over the list.

/** A details item's height until it has been measured. */
export const detailsEstimate = 160;

export interface ItemLayout {
  readonly count: number;
  /** The list's whole height. */
  readonly total: number;
  /** The top of item `i` (`count` gives the end of the list). */
  offset(i: number): number;
  /** The item that covers `y` (clamped to the list). */
  indexAt(y: number): number;
}

export function itemKey(item: ListItem): string {
  return `${item.type}-${item.log.id ?? 'x'}`;
}

export function itemLayout(
  items: readonly ListItem[],
  rowHeight: number,
  detailsHeight: (key: string) => number | undefined,
): ItemLayout {
  // Indexes of the details items, and the extra height of all those up to and including each.
  const at: number[] = [];
  const extra: number[] = [];
  let sum = 0;
  for (let i = 0; i < items.length; i++) {
    const item = items[i]!;
    if (item.type !== 'expansion') continue;
    sum += (detailsHeight(itemKey(item)) ?? detailsEstimate) - rowHeight;
    at.push(i);
    extra.push(sum);
  }
  const count = items.length;
  // The extra height of the details items before index i.
  const extraBefore = (i: number) => {
    let lo = 0;
    let hi = at.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (at[mid]! < i) lo = mid + 1;
      else hi = mid;
    }
    return lo === 0 ? 0 : extra[lo - 1]!;
  };
  const offset = (i: number) => i * rowHeight + (at.length === 0 ? 0 : extraBefore(i));
  return {
    count,
    total: offset(count),
    offset,
    indexAt(y) {
      if (count === 0) return 0;
      if (at.length === 0) return Math.max(0, Math.min(count - 1, Math.floor(y / rowHeight)));
      let lo = 0;
      let hi = count - 1;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (offset(mid) <= y) lo = mid;
        else hi = mid - 1;
      }
      return lo;
    },
  };
}

/** Where the item of `anchor` stands in `items` now, looked for first at `hint` (its last place): -1 when gone. */
export function findItem(items: readonly ListItem[], anchor: ListItem, hint: number): number {
  const same = (item: ListItem | undefined) =>
    item !== undefined && (item === anchor || (item.type === anchor.type && item.log.id === anchor.log.id));
  if (anchor.log.id === null) return same(items[hint]) ? hint : -1;
  if (same(items[hint])) return hint;
  for (let i = 0; i < items.length; i++) if (same(items[i])) return i;
  return -1;
}
