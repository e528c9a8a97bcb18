import type { QueryClient, QueryKey } from '@tanstack/react-query';
import type { CatalogChange } from '@/lib/backend/catalogChange';
import { emitEvent, onEvent } from '@/lib/backend/events';
import { dropFailure } from '@/lib/backend/failures';
import type { Unlisten } from '@/platform/bridge';
import { queryKeys } from './keys';

// Changes made in the settings window refresh that window's cache only; it announces each of them to every
// window, and each main window refreshes what the change touched, so no sidebar keeps a stale catalog.

const projectLogs = (projectId: string): QueryKey[] => [
  queryKeys.totalCount(projectId),
  queryKeys.filteredCounts(projectId),
  ['app', 'logs', 'infinite', { projectId }],
  queryKeys.bucketLogCounts(projectId),
  queryKeys.tagValues(projectId),
];

/** The cached results a change makes stale, in the order they are refreshed. */
export function invalidationsFor(change: CatalogChange): QueryKey[] {
  switch (change.change) {
    case 'workspaces':
      return [queryKeys.workspaces];
    case 'workspace-deleted':
      return [queryKeys.workspaces, queryKeys.projects];
    case 'projects':
      return [queryKeys.projects];
    case 'logs-cleared':
      if (change.projectId !== null) return projectLogs(change.projectId);
      return [queryKeys.projects, queryKeys.logs, ['app', 'bucketLogCounts'], queryKeys.tags];
    case 'data-cleared':
      return [
        queryKeys.workspaces,
        queryKeys.projects,
        queryKeys.filters,
        queryKeys.buckets,
        queryKeys.tags,
        ['app', 'bucketLogCounts'],
        queryKeys.logs,
      ];
  }
}

/** Tells every window of a change made here; a failed emission is not reported. */
export function announceCatalogChange(change: CatalogChange): void {
  void dropFailure(emitEvent('catalog-changed', change), 'the other windows refresh on their next load');
}

/** Refreshes this window's cached results after each change another window announces. */
export function followCatalogChanges(client: QueryClient): Unlisten {
  return onEvent('catalog-changed', (change) => {
    for (const prefix of invalidationsFor(change)) void client.invalidateQueries({ queryKey: prefix });
  });
}
