import type { QueryClient } from '@tanstack/react-query';
import { dropFailure } from '@/lib/backend/failures';
import type { Filter } from '@/lib/backend/records';
import { createNewFilter, deleteFilterAndPickNext, duplicateFilter } from '@/lib/filters/commands';

// What the tree's buttons and menus do. Each step waits for its command; a failure ends the action where
// it stands, with no message and no navigation.

export interface TreeActionContext {
  client: QueryClient;
  toFilter(projectId: string, filterId: string, edit?: boolean): void;
  toProject(projectId: string): void;
}

const endsWhereItStands = 'a failed step ends the action where it stands, with no message';

/** Creates "New Filter" at the top level and opens it; from the project menu its name is being edited. */
export function newFilter(ctx: TreeActionContext, projectId: string, edit: boolean): Promise<void> {
  return dropFailure(async () => {
    ctx.toFilter(projectId, await createNewFilter(ctx.client, projectId), edit);
  }, endsWhereItStands);
}

/** Copies a filter's saved configuration (not its unsaved edit) into a new filter beside it, then opens it. */
export function duplicateAndOpen(ctx: TreeActionContext, filter: Filter): Promise<void> {
  return dropFailure(async () => {
    ctx.toFilter(filter.projectId, await duplicateFilter(ctx.client, filter));
  }, endsWhereItStands);
}

/** Deletes a filter (and what it holds), then opens the first other filter of the project, or its overview. */
export function deleteAndOpenNext(ctx: TreeActionContext, filter: Filter): Promise<void> {
  return dropFailure(async () => {
    const next = await deleteFilterAndPickNext(ctx.client, filter);
    if (next !== null) ctx.toFilter(filter.projectId, next);
    else ctx.toProject(filter.projectId);
  }, endsWhereItStands);
}
