import type { LogEntry } from '@/lib/backend/records';

export interface MetadataRow {
  label: string;
  value: string | null;
}

type MetadataFields = Pick<LogEntry, 'appName' | 'appVersion' | 'env' | 'userId' | 'sessionId' | 'traceId'>;

/** The rows the Metadata section shows: those with a value, where an empty text still counts as one. */
export function metadataRows(log: MetadataFields): MetadataRow[] {
  const app = log.appName ? (log.appVersion ? `${log.appName} v${log.appVersion}` : log.appName) : null;
  const rows: MetadataRow[] = [
    { label: 'App', value: app },
    { label: 'Env', value: log.env },
    { label: 'User ID', value: log.userId },
    { label: 'Session ID', value: log.sessionId },
    { label: 'Trace ID', value: log.traceId },
  ];
  return rows.filter((row) => row.value !== null && row.value !== undefined);
}

/** A context is shown unless it is null, false, 0 or the empty text; an empty object or array still shows. */
export function hasContext(context: unknown): boolean {
  return context !== null && context !== undefined && context !== false && context !== 0 && context !== '';
}

export function hasTags(tags: Record<string, string> | null): tags is Record<string, string> {
  return tags !== null && Object.keys(tags).length > 0;
}
