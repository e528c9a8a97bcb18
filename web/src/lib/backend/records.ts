import { z } from 'zod';

// Records as the backend sends them. Keys it may add later are ignored; fields the backend always writes
// (null when empty) are required here so that a malformed answer is noticed where it is read.

const int = z.number().int();
const nullableText = z.string().nullable();
// A stored id or timestamp is a 64-bit integer; past 2^53 the page reads it as the nearest number, which a
// safe-integer check would refuse, dropping the whole batch or page that holds it.
const storedInteger = z.number();

export const logEntrySchema = z.object({
  id: storedInteger.nullable(),
  projectId: z.string(),
  bucket: z.string(),
  level: z.string(),
  message: z.string(),
  context: z.unknown().nullable(),
  tags: z.record(z.string(), z.string()).nullable(),
  timestamp: storedInteger,
  traceId: nullableText,
  userId: nullableText,
  sessionId: nullableText,
  env: nullableText,
  appName: nullableText,
  appVersion: nullableText,
});
export type LogEntry = z.infer<typeof logEntrySchema>;

export const projectSchema = z.object({
  id: z.string(),
  workspaceId: z.string(),
  name: z.string(),
  createdAt: z.string(),
});
export type Project = z.infer<typeof projectSchema>;

export const bucketSchema = z.object({
  id: z.string(),
  projectId: z.string(),
  name: z.string(),
  createdAt: z.string(),
});
export type Bucket = z.infer<typeof bucketSchema>;

export const workspaceSchema = z.object({
  id: z.string(),
  name: z.string(),
  icon: z.string().nullable(),
  position: int,
  isDefault: z.boolean(),
  createdAt: z.string(),
});
export type Workspace = z.infer<typeof workspaceSchema>;

export const timeRangeSchema = z.object({
  preset: z.string().optional(),
  from: int.optional(),
  to: int.optional(),
});
export type TimeRange = z.infer<typeof timeRangeSchema>;

/** Criteria of a saved filter and of a log query; an absent key means no restriction. */
export interface FilterConfig {
  levels?: string[];
  messageSearch?: string;
  tags?: Record<string, string[]>;
  bucketIds?: string[];
  timeRange?: TimeRange;
}

export const filterSchema = z.object({
  id: z.string(),
  projectId: z.string(),
  parentId: z.string().nullable(),
  type: z.enum(['filter', 'folder']),
  name: z.string(),
  // Stored JSON, returned as the page wrote it; only the log queries read its keys.
  filterConfig: z.unknown().nullable(),
  position: int,
});
export type Filter = Omit<z.infer<typeof filterSchema>, 'filterConfig'> & { filterConfig: FilterConfig | null };

export const bucketSettingsSchema = z.object({
  bucketId: z.string(),
  name: z.string(),
  logRetentionDays: int.nullable(),
});
export type BucketSettings = z.infer<typeof bucketSettingsSchema>;

export const tagValueWithCountSchema = z.object({ value: z.string(), count: int });
export type TagValueWithCount = z.infer<typeof tagValueWithCountSchema>;

export const tagValuesSchema = z.record(z.string(), z.array(tagValueWithCountSchema));
export type TagValues = z.infer<typeof tagValuesSchema>;

export const bucketLogCountsSchema = z.record(z.string(), int);
export type BucketLogCounts = z.infer<typeof bucketLogCountsSchema>;

export const projectSettingsSchema = z.object({
  projectId: z.string(),
  logRetentionDays: int.nullable(),
  autoDeleteOldLogs: z.boolean(),
});
export type ProjectSettings = z.infer<typeof projectSettingsSchema>;

export const appInfoSchema = z.object({ version: z.string(), osType: z.string(), osVersion: z.string() });
export type AppInfo = z.infer<typeof appInfoSchema>;

export const logBatchPayloadSchema = z.object({
  projectId: z.string(),
  logs: z.array(logEntrySchema),
});
export type LogBatchPayload = z.infer<typeof logBatchPayloadSchema>;

export interface GetLogsParams {
  projectId: string;
  filterConfig?: FilterConfig;
  limit?: number;
  beforeId?: number;
}

export interface GetLogCountParams {
  projectId: string;
  filterConfig?: FilterConfig;
}

export interface WorkspacePositionUpdate {
  id: string;
  position: number;
}

export interface ContextMenuItemDef {
  id?: string;
  label?: string;
  disabled?: boolean;
  isSeparator?: boolean;
}

export type ClaudeMcpStatus = 'registered' | 'not_registered' | 'cli_not_found';
