import { z } from 'zod';

/** What the settings window changed, as it announces it to every window ("catalog-changed"). */
export const catalogChangeSchema = z.discriminatedUnion('change', [
  /** Created, renamed, given an icon or reordered. */
  z.object({ change: z.literal('workspaces') }),
  /** Deleted: its projects moved to the default workspace. */
  z.object({ change: z.literal('workspace-deleted') }),
  /** Renamed, moved to another workspace or deleted. */
  z.object({ change: z.literal('projects') }),
  /** The logs of one project, or of every project when `projectId` is null. */
  z.object({ change: z.literal('logs-cleared'), projectId: z.string().nullable() }),
  /** Everything: logs, projects, filters and workspaces. */
  z.object({ change: z.literal('data-cleared') }),
]);

export type CatalogChange = z.infer<typeof catalogChangeSchema>;
