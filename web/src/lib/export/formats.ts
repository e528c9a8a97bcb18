import type { LogEntry } from '@/lib/backend/records';

export type ExportFormat = 'json' | 'csv';

/** The records as one JSON array, two-space indented, members in the order they were received. */
export function logsJson(rows: readonly LogEntry[]): string {
  return JSON.stringify(rows, null, 2);
}

const csvColumns = [
  'id',
  'timestamp',
  'level',
  'bucket',
  'projectId',
  'message',
  'tags',
  'context',
  'userId',
  'sessionId',
  'env',
  'appName',
  'appVersion',
] as const;

function quoted(text: string): string {
  return `"${text.replaceAll('"', '""')}"`;
}

// A lone CR is quoted as well: spreadsheet programs end the row at it otherwise.
const needsQuotes = /[",\n\r]/;

function csvField(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'object') return quoted(JSON.stringify(value));
  const text = String(value);
  return needsQuotes.test(text) ? quoted(text) : text;
}

/** A header line and one line per record, joined by LF, with no line break after the last. */
export function logsCsv(rows: readonly LogEntry[]): string {
  const lines = [csvColumns.join(',')];
  for (const row of rows) {
    const record = row as unknown as Record<string, unknown>;
    lines.push(csvColumns.map((column) => csvField(record[column])).join(','));
  }
  return lines.join('\n');
}

export function formatLogs(rows: readonly LogEntry[], format: ExportFormat): string {
  return format === 'json' ? logsJson(rows) : logsCsv(rows);
}
