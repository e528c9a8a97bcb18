import type { LogEntry } from '@/lib/backend/records';

export type ListItem = { type: 'log'; log: LogEntry } | { type: 'expansion'; log: LogEntry };

/** One item per visible row, each expanded row followed by its details item. */
export function listItems(rows: readonly LogEntry[], expanded: ReadonlySet<number>): ListItem[] {
  const items: ListItem[] = new Array(rows.length);
  let n = 0;
  for (const log of rows) {
    items[n++] = { type: 'log', log };
    if (expanded.size > 0 && log.id !== null && expanded.has(log.id)) items[n++] = { type: 'expansion', log };
  }
  return items;
}

export interface ListItems {
  /** What filtered the rows: another filter may show other rows between the same first and last ones. */
  source: unknown;
  rows: readonly LogEntry[];
  expanded: ReadonlySet<number>;
  items: ListItem[];
}

/**
 * The items of `rows`, reusing the last result's item objects when the rows only grew at the end (a live
 * batch): a batch then costs the list a copy of its item array and objects for its own rows, not a new
 * object for every loaded row, which a window held under a stream would otherwise leave to the collector
 * at every step.
 */
export function nextListItems(
  last: ListItems | null,
  source: unknown,
  rows: readonly LogEntry[],
  expanded: ReadonlySet<number>,
): ListItems {
  const n = last?.rows.length ?? 0;
  if (
    last &&
    n > 0 &&
    last.source === source &&
    last.expanded === expanded &&
    rows.length >= n &&
    rows[0] === last.rows[0] &&
    rows[n - 1] === last.rows[n - 1]
  ) {
    const items = rows.length === n ? last.items : last.items.concat(listItems(rows.slice(n), expanded));
    return { source, rows, expanded, items };
  }
  return { source, rows, expanded, items: listItems(rows, expanded) };
}

/** Any JSON value but null, false, 0 and ""; an empty object or array counts. */
export function holdsValue(value: unknown): boolean {
  return value !== null && value !== undefined && value !== false && value !== 0 && value !== '';
}

export function isExpandable(log: LogEntry): boolean {
  return holdsValue(log.context) || Object.keys(log.tags ?? {}).length > 0;
}
