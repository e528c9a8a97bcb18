import type { QueryClient } from '@tanstack/react-query';
import type { Filter, FilterConfig } from '@/lib/backend/records';
import { runMutation } from '@/lib/query/catalog';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';
import { editedFilterConfig } from './effectiveConfig';

// The commands on filters, shared by the header, the tree, the application menu and the filter editor. Each
// answers the filter to open next where there is one; navigation and any failure are the caller's.

const newFilterName = 'New Filter';

/** The name of a copy made beside its filter. */
const copyName = (name: string) => `${name} (Copy)`;

/** The application menu's copy is named alike whatever it copies. */
const menuCopyName = 'Filter Copy';

export async function renameFilter(client: QueryClient, id: string, name: string): Promise<void> {
  await runMutation(client, 'updateFilter', { id, name });
}

async function createTopLevelFilter(
  client: QueryClient,
  projectId: string,
  name: string,
  filterConfig: FilterConfig | null,
): Promise<string> {
  const created = await runMutation(client, 'createFilter', {
    projectId,
    parentId: null,
    filterType: 'filter',
    name,
    ...(filterConfig ? { filterConfig } : {}),
  });
  return created.id;
}

/** Creates "New Filter" at the top level of the project, holding `filterConfig` when given; answers its id. */
export function createNewFilter(
  client: QueryClient,
  projectId: string,
  filterConfig: FilterConfig | null = null,
): Promise<string> {
  return createTopLevelFilter(client, projectId, newFilterName, filterConfig);
}

/** A copy in the same folder holding the saved configuration only (not an unsaved edit); answers its id. */
export async function duplicateFilter(client: QueryClient, filter: Filter): Promise<string> {
  const copy = await runMutation(client, 'createFilter', {
    projectId: filter.projectId,
    parentId: filter.parentId,
    filterType: 'filter',
    name: copyName(filter.name),
  });
  if (filter.filterConfig !== null) {
    await runMutation(client, 'updateFilter', { id: copy.id, filterConfig: filter.filterConfig });
  }
  return copy.id;
}

/** The menu's copy: a top-level filter holding the configuration as edited, saved or not; answers its id. */
export function duplicateEditedFilter(
  client: QueryClient,
  state: Pick<InterfaceState, 'unsavedFilterChanges'>,
  projectId: string,
  filterId: string,
): Promise<string> {
  return createTopLevelFilter(client, projectId, menuCopyName, editedFilterConfig(client, state, projectId, filterId));
}

/** Where the window goes after deleting a filter: the first other filter of the list, at any depth. */
export function followUpFilter(filters: readonly Filter[] | undefined, deletedId: string): Filter | undefined {
  return filters?.find((entry) => entry.id !== deletedId && entry.type === 'filter');
}

/** Deletes the filter (and what it holds) and answers the filter to show next, if any (see followUpFilter). */
export async function deleteFilterAndPickNext(client: QueryClient, filter: Filter): Promise<string | null> {
  const next = followUpFilter(client.getQueryData<Filter[]>(queryKeys.filterList(filter.projectId)), filter.id);
  await runMutation(client, 'deleteFilter', { id: filter.id });
  return next?.id ?? null;
}
