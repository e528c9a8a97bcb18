import { queryOptions, useMutation, useQueryClient, type QueryClient, type QueryKey } from '@tanstack/react-query';
import { invoke, type CommandArgs, type CommandName, type CommandResult } from '@/lib/backend/commands';
import type { CatalogChange } from '@/lib/backend/catalogChange';
import type { Filter } from '@/lib/backend/records';
import { announceCatalogChange } from './catalogChanges';
import { queryKeys } from './keys';

// Reads of the catalog (workspaces, projects, filters, buckets, tags) through the cache.

export const workspaceListQuery = () =>
  queryOptions({ queryKey: queryKeys.workspaceList, queryFn: () => invoke('get_workspaces') });

export const projectListQuery = () =>
  queryOptions({ queryKey: queryKeys.projectList, queryFn: () => invoke('get_projects') });

export const filterListQuery = (projectId: string) =>
  queryOptions({
    queryKey: queryKeys.filterList(projectId),
    queryFn: (): Promise<Filter[]> => invoke('get_filters', { projectId }),
  });

export const bucketListQuery = (projectId: string) =>
  queryOptions({ queryKey: queryKeys.bucketList(projectId), queryFn: () => invoke('get_buckets', { projectId }) });

export const tagValuesQuery = (projectId: string) =>
  queryOptions({
    queryKey: queryKeys.tagValues(projectId),
    queryFn: ({ signal }) => invoke('get_tag_values', { projectId }, signal),
  });

// Changes: one command each; on success the listed prefixes are invalidated in order, in this window only.

interface MutationSpec<K extends CommandName> {
  command: K;
  invalidates: (args: CommandArgs<K>) => QueryKey[];
}

function spec<K extends CommandName>(command: K, invalidates: (args: CommandArgs<K>) => QueryKey[]): MutationSpec<K> {
  return { command, invalidates };
}

export const catalogMutations = {
  createFilter: spec('create_filter', (a) => [queryKeys.filterList(a.projectId)]),
  updateFilter: spec('update_filter', () => [queryKeys.filters]),
  deleteFilter: spec('delete_filter', () => [queryKeys.filters]),
  moveProject: spec('move_project_to_workspace', () => [queryKeys.projects]),
  renameProject: spec('rename_project', () => [queryKeys.projects]),
  deleteProject: spec('delete_project', () => [queryKeys.projects]),
  createWorkspace: spec('create_workspace', () => [queryKeys.workspaces]),
  updateWorkspace: spec('update_workspace', () => [queryKeys.workspaceList]),
  deleteWorkspace: spec('delete_workspace', () => [queryKeys.workspaces, queryKeys.projects]),
  reorderWorkspaces: spec('reorder_workspaces', () => [queryKeys.workspaces]),
};

export type CatalogMutation = keyof typeof catalogMutations;
type SpecOf<M extends CatalogMutation> = (typeof catalogMutations)[M];
type CommandOf<M extends CatalogMutation> = SpecOf<M> extends MutationSpec<infer K> ? K : never;
export type MutationArgs<M extends CatalogMutation> = CommandArgs<CommandOf<M>>;
export type MutationResult<M extends CatalogMutation> = CommandResult<CommandOf<M>>;

/**
 * Runs a change outside React: sends its command, then invalidates its prefixes in order without waiting
 * for the reloads, and hands back the answer. A failure invalidates nothing and reaches the caller.
 */
export async function runMutation<M extends CatalogMutation>(
  client: QueryClient,
  mutation: M,
  args: MutationArgs<M>,
): Promise<MutationResult<M>> {
  const { command, invalidates } = catalogMutations[mutation] as unknown as MutationSpec<CommandOf<M>>;
  const answer = await invoke(command, args);
  for (const prefix of invalidates(args)) void client.invalidateQueries({ queryKey: prefix });
  return answer;
}

/**
 * The change as a mutation hook; never retried. With `announce`, a success is also told to every window, so
 * that the other windows refresh what it touched.
 */
export function useCatalogMutation<M extends CatalogMutation>(mutation: M, announce?: CatalogChange) {
  const client = useQueryClient();
  return useMutation<MutationResult<M>, string, MutationArgs<M>>({
    mutationFn: async (args) => {
      const answer = await runMutation(client, mutation, args);
      if (announce) announceCatalogChange(announce);
      return answer;
    },
    retry: false,
  });
}
