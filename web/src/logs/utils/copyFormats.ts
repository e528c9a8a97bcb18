import type { LogEntry } from '@/lib/backend/records';
import { isoText } from './logTime';

// The texts the row menu copies. Lines are joined by one line feed; no text ends with one.

const entryKeys = [
  'id',
  'projectId',
  'bucket',
  'level',
  'message',
  'context',
  'tags',
  'timestamp',
  'traceId',
  'userId',
  'sessionId',
  'env',
  'appName',
  'appVersion',
] as const satisfies readonly (keyof LogEntry)[];

/** A row with every member in record order, absent values as null. */
function ordered(row: LogEntry): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const key of entryKeys) out[key] = row[key] ?? null;
  return out;
}

/** Indented JSON, two spaces a level; non-ASCII kept as it is, member order as received. */
export function jsonText(value: unknown): string {
  return JSON.stringify(value, null, 2) ?? 'null';
}

export const rowJson = (row: LogEntry): string => jsonText(ordered(row));
export const rowsJson = (rows: readonly LogEntry[]): string => jsonText(rows.map(ordered));

export function hasContextKeys(context: unknown): boolean {
  if (typeof context === 'string') return context.length > 0;
  if (Array.isArray(context)) return context.length > 0;
  if (context !== null && typeof context === 'object') return Object.keys(context).length > 0;
  return false;
}

export const shortLine = (row: LogEntry): string => `[${row.level.toUpperCase()}] ${row.message}`;
export const rowsText = (rows: readonly LogEntry[]): string => rows.map(shortLine).join('\n');

/** The prompt text of a row, or null when its timestamp has no calendar date. */
export function promptText(row: LogEntry): string | null {
  const time = isoText(row.timestamp);
  if (time === null) return null;
  const lines = [shortLine(row), `Timestamp: ${time}`, `Project: ${row.projectId}`, `Bucket: ${row.bucket}`];
  const tags = Object.entries(row.tags ?? {});
  if (tags.length > 0) lines.push(`Tags: ${tags.map(([k, v]) => `${k}=${v}`).join(', ')}`);
  if (hasContextKeys(row.context)) lines.push('Context:', '```json', jsonText(row.context), '```');
  return lines.join('\n');
}
