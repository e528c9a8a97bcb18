import type { QueryClient } from '@tanstack/react-query';
import type { Filter, FilterConfig } from '@/lib/backend/records';
import { queryKeys } from './keys';
import type { InterfaceState } from '@/lib/store/store';

/**
 * The configuration a filter's rows are keyed by: its unsaved edit, else its saved configuration from the
 * cached filter list of its project, else the empty configuration.
 */
export function effectiveFilterConfig(
  client: QueryClient,
  state: InterfaceState,
  projectId: string,
  filterId: string,
): FilterConfig {
  const filters = client.getQueryData<Filter[]>(queryKeys.filterList(projectId)) ?? [];
  return state.getEffectiveFilterConfig(filterId, { [projectId]: filters }) ?? {};
}
