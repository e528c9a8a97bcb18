import type { LogEntry } from '@/lib/backend/records';

// The selected rows that are still loaded, in the table's order, as indented JSON.
export function selectedLogsJson(pages: readonly (readonly LogEntry[])[], selected: ReadonlySet<number>): string {
  const picked = pages.flat().filter((entry) => entry.id !== null && selected.has(entry.id));
  return JSON.stringify(picked, null, 2);
}
