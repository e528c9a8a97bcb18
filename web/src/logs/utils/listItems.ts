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

/** Any JSON value but null, false, 0 and ""; an empty object or array counts. */
export function holdsValue(value: unknown): boolean {
  return value !== null && value !== undefined && value !== false && value !== 0 && value !== '';
}

export function isExpandable(log: LogEntry): boolean {
  return holdsValue(log.context) || Object.keys(log.tags ?? {}).length > 0;
}
