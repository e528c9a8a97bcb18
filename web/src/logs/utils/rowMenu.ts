import type { LogEntry } from '@/lib/backend/records';
import type { ContextMenuEntry } from '@/lib/contextMenu/buildMenu';
import { hasContextKeys, jsonText, promptText, rowJson, rowsJson, rowsText } from './copyFormats';

export interface RowMenuActions {
  copy(text: string): void;
  openInspector(logId: number): void;
  exportRows(rows: LogEntry[]): void;
  deleteSelection(ids: number[]): void;
}

/**
 * The entries of a secondary click on a row: the selection menu when the row is one of more than one
 * selected rows, else the single-row menu. Built from the rows and selection of that moment.
 */
export function rowMenuEntries(
  row: LogEntry,
  selected: ReadonlySet<number>,
  visible: readonly LogEntry[],
  actions: RowMenuActions,
): ContextMenuEntry[] {
  // Selected rows that the table does not show (another filter's, or no longer loaded) are left out.
  const rows =
    row.id !== null && selected.has(row.id) ? visible.filter((r) => r.id !== null && selected.has(r.id)) : [];
  const n = rows.length;
  if (n > 1) {
    const ids = rows.map((r) => r.id!);
    return [
      { label: `Copy ${n} logs as JSON`, onClick: () => actions.copy(rowsJson(rows)) },
      { label: `Copy ${n} logs as text`, onClick: () => actions.copy(rowsText(rows)) },
      { label: `Export ${n} selected logs...`, onClick: () => actions.exportRows(rows) },
      { type: 'separator' },
      { label: `Delete ${n} selected logs`, onClick: () => actions.deleteSelection(ids) },
    ];
  }
  const id = row.id;
  return [
    { label: 'Copy as JSON', onClick: () => actions.copy(rowJson(row)) },
    {
      label: 'Copy as Prompt',
      onClick: () => {
        const text = promptText(row);
        if (text !== null) actions.copy(text);
      },
    },
    {
      label: 'Copy Context',
      onClick: () => actions.copy(jsonText(row.context)),
      disabled: !hasContextKeys(row.context),
    },
    { label: 'Copy Message', onClick: () => actions.copy(row.message) },
    { type: 'separator' },
    { label: 'Open in Inspector', onClick: () => (id !== null ? actions.openInspector(id) : undefined) },
  ];
}
