import { invoke } from '@/lib/backend/commands';
import type { LogEntry } from '@/lib/backend/records';
import { saveDialog } from '@/platform/shell';
import { formatLogs, type ExportFormat } from './formats';

/**
 * Asks where to save, then writes the logs there in the format. Answers false when the user cancelled;
 * a failure of the dialog or of the write reaches the caller.
 */
export async function exportLogsToFile(rows: readonly LogEntry[], format: ExportFormat): Promise<boolean> {
  const extension = format === 'json' ? 'json' : 'csv';
  const path = await saveDialog({
    filters: [{ name: extension.toUpperCase(), extensions: [extension] }],
    defaultPath: `brevane-logs.${extension}`,
  });
  if (path === null) return false;
  await invoke('write_file', { path, content: formatLogs(rows, format) });
  return true;
}
