import type { QueryClient } from '@tanstack/react-query';
import { dropFailure } from '@/lib/backend/failures';
import type { Filter, FilterConfig } from '@/lib/backend/records';
import { runMutation } from '@/lib/query/catalog';
import { queryKeys } from '@/lib/query/keys';
import { copyName, followUpFilter } from './tree';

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
    const created = await runMutation(ctx.client, 'createFilter', {
      projectId,
      parentId: null,
      filterType: 'filter',
      name: 'New Filter',
    });
    ctx.toFilter(projectId, created.id, edit);
  }, endsWhereItStands);
}

/** Copies a filter's saved configuration (not its unsaved edit) into a new filter beside it, then opens it. */
export function duplicateFilter(ctx: TreeActionContext, filter: Filter): Promise<void> {
  return dropFailure(async () => {
    const copy = await runMutation(ctx.client, 'createFilter', {
      projectId: filter.projectId,
      parentId: filter.parentId,
      filterType: 'filter',
      name: copyName(filter.name),
    });
    if (filter.filterConfig !== null) {
      await runMutation(ctx.client, 'updateFilter', { id: copy.id, filterConfig: filter.filterConfig as FilterConfig });
    }
    ctx.toFilter(filter.projectId, copy.id);
  }, endsWhereItStands);
}

/** Deletes a filter (and what it holds), then opens the first other filter of the project, or its overview. */
export function deleteFilter(ctx: TreeActionContext, filter: Filter): Promise<void> {
  const next = followUpFilter(ctx.client.getQueryData<Filter[]>(queryKeys.filterList(filter.projectId)), filter.id);
  return dropFailure(async () => {
    await runMutation(ctx.client, 'deleteFilter', { id: filter.id });
    if (next) ctx.toFilter(filter.projectId, next.id);
    else ctx.toProject(filter.projectId);
  }, endsWhereItStands);
}
