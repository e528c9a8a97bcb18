import { invoke } from '@/lib/backend/commands';
import type { LogEntry } from '@/lib/backend/records';
import { saveDialog } from '@/platform/shell';
import { rowsJson } from './copyFormats';

/** Writes rows as JSON to a file the user picks; false when the dialog was cancelled. */
export async function exportRowsAsJson(rows: readonly LogEntry[]): Promise<boolean> {
  const path = await saveDialog({
    defaultPath: 'brevane-logs.json',
    filters: [{ name: 'JSON', extensions: ['json'] }],
  });
  if (path === null) return false;
  await invoke('write_file', { path, content: rowsJson(rows) });
  return true;
}
