import type { QueryClient } from '@tanstack/react-query';
import type { Filter, FilterConfig } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceState } from '@/lib/store/store';

type UnsavedChanges = Pick<InterfaceState, 'unsavedFilterChanges'>;

/**
 * A filter's unsaved edit, else its saved configuration from the cached filter list of its project; null when
 * the saved one is null or no list holds the filter. Without a project only the edit counts.
 */
export function editedFilterConfig(
  client: QueryClient,
  state: UnsavedChanges,
  projectId: string | null,
  filterId: string,
): FilterConfig | null {
  const unsaved = state.unsavedFilterChanges;
  if (Object.hasOwn(unsaved, filterId)) return unsaved[filterId] ?? null;
  if (projectId === null) return null;
  const filters = client.getQueryData<Filter[]>(queryKeys.filterList(projectId)) ?? [];
  return filters.find((f) => f.id === filterId)?.filterConfig ?? null;
}

/** The configuration a filter's rows are keyed by: its edited configuration, else the empty configuration. */
export function effectiveFilterConfig(
  client: QueryClient,
  state: UnsavedChanges,
  projectId: string,
  filterId: string,
): FilterConfig {
  return editedFilterConfig(client, state, projectId, filterId) ?? {};
}
