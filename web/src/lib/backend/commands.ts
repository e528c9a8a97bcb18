import { z } from 'zod';
import { invokeRaw } from '@/platform/bridge';
import {
  appInfoSchema,
  bucketLogCountsSchema,
  bucketSchema,
  bucketSettingsSchema,
  filterSchema,
  logEntrySchema,
  projectSchema,
  projectSettingsSchema,
  tagValuesSchema,
  workspaceSchema,
  type AppInfo,
  type Bucket,
  type BucketLogCounts,
  type BucketSettings,
  type ClaudeMcpStatus,
  type ContextMenuItemDef,
  type Filter,
  type FilterConfig,
  type GetLogCountParams,
  type GetLogsParams,
  type LogEntry,
  type Project,
  type ProjectSettings,
  type TagValues,
  type Workspace,
  type WorkspacePositionUpdate,
} from './records';

type NoArgs = Record<string, never>;

/** Every backend command the interface calls: its argument object and its answer. */
export interface Commands {
  get_workspaces: { args: NoArgs; result: Workspace[] };
  create_workspace: { args: { name: string; icon: string | null }; result: Workspace };
  update_workspace: { args: { id: string; name?: string | null; icon?: string | null }; result: null };
  delete_workspace: { args: { id: string }; result: null };
  reorder_workspaces: { args: { updates: WorkspacePositionUpdate[] }; result: null };

  get_projects: { args: NoArgs; result: Project[] };
  rename_project: { args: { projectId: string; name: string }; result: null };
  move_project_to_workspace: { args: { projectId: string; workspaceId: string }; result: null };
  delete_project: { args: { projectId: string }; result: null };
  get_project_settings: { args: { projectId: string }; result: ProjectSettings };
  update_project_settings: {
    args: { projectId: string; logRetentionDays: number | null; autoDeleteOldLogs: boolean };
    result: null;
  };

  get_buckets: { args: { projectId: string }; result: Bucket[] };
  get_bucket_settings: { args: { projectId: string }; result: BucketSettings[] };
  update_bucket_settings: { args: { bucketId: string; logRetentionDays: number | null }; result: null };
  get_bucket_log_counts: { args: { projectId: string }; result: BucketLogCounts };

  get_filters: { args: { projectId: string }; result: Filter[] };
  create_filter: {
    args: {
      projectId: string;
      parentId?: string | null;
      filterType: 'filter' | 'folder';
      name: string;
      filterConfig?: FilterConfig;
    };
    result: Filter;
  };
  update_filter: { args: { id: string; name?: string | null; filterConfig?: FilterConfig | null }; result: null };
  delete_filter: { args: { id: string }; result: null };

  get_tag_values: { args: { projectId: string }; result: TagValues };

  get_logs: { args: { params: GetLogsParams }; result: LogEntry[] };
  get_log_count: { args: { params: GetLogCountParams }; result: number };
  get_log_by_id: { args: { logId: number }; result: LogEntry | null };
  delete_logs: { args: { ids: number[] }; result: null };
  clear_logs: { args: { projectId: string; bucketId?: string | null }; result: number };
  clear_all_logs: { args: NoArgs; result: number };
  clear_all_data: { args: NoArgs; result: null };

  get_app_preference: { args: { key: string }; result: string | null };
  set_app_preference: { args: { key: string; value: string }; result: null };

  write_file: { args: { path: string; content: string }; result: null };
  show_context_menu: { args: { items: ContextMenuItemDef[]; x: number; y: number }; result: null };
  get_app_info: { args: NoArgs; result: AppInfo };
  check_claude_mcp: { args: NoArgs; result: ClaudeMcpStatus };
  register_claude_mcp: { args: NoArgs; result: null };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];

const count = z.number().int();

// Answers the page reads are checked; a malformed answer fails the call like a backend error would.
const answerSchemas: { [K in CommandName]?: z.ZodType } = {
  get_workspaces: z.array(workspaceSchema),
  create_workspace: workspaceSchema,
  get_projects: z.array(projectSchema),
  get_project_settings: projectSettingsSchema,
  get_buckets: z.array(bucketSchema),
  get_bucket_settings: z.array(bucketSettingsSchema),
  get_bucket_log_counts: bucketLogCountsSchema,
  get_filters: z.array(filterSchema),
  create_filter: filterSchema,
  get_tag_values: tagValuesSchema,
  get_logs: z.array(logEntrySchema),
  get_log_count: count,
  get_log_by_id: logEntrySchema.nullable(),
  clear_logs: count,
  clear_all_logs: count,
  get_app_preference: z.string().nullable(),
  get_app_info: appInfoSchema,
  check_claude_mcp: z.enum(['registered', 'not_registered', 'cli_not_found']),
};

/**
 * Calls a backend command. Resolves to its checked answer; rejects with the command's error text (a string),
 * unchanged, or with a text naming the command when its answer does not have the expected form. A read
 * passes its query's `signal`: aborting it stops the backend's statement (see `invokeRaw`).
 */
export async function invoke<K extends CommandName>(
  name: K,
  args?: CommandArgs<K>,
  signal?: AbortSignal,
): Promise<CommandResult<K>> {
  const answer = await invokeRaw(name, args as Record<string, unknown> | undefined, signal);
  const schema = answerSchemas[name];
  if (!schema) return answer as CommandResult<K>;
  const checked = schema.safeParse(answer);
  if (!checked.success) throw `Unexpected answer from ${name}: ${checked.error.issues[0]?.message ?? 'invalid'}`;
  return checked.data as CommandResult<K>;
}
