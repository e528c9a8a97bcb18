import { hashKey, partialMatchKey, type QueryKey } from '@tanstack/react-query';
import type { FilterConfig } from '@/lib/backend/records';

// Every cached answer lives under a key ["app", family, ...]; changes refresh cached answers by key prefix.

export const queryKeys = {
  all: ['app'] as const,
  workspaces: ['app', 'workspaces'] as const,
  workspaceList: ['app', 'workspaces', 'all'] as const,
  projects: ['app', 'projects'] as const,
  projectList: ['app', 'projects', 'all'] as const,
  filters: ['app', 'filters'] as const,
  filterList: (projectId: string) => ['app', 'filters', { projectId }] as const,
  buckets: ['app', 'buckets'] as const,
  bucketList: (projectId: string) => ['app', 'buckets', { projectId }] as const,
  tags: ['app', 'tags'] as const,
  tagValues: (projectId: string) => ['app', 'tags', { projectId }] as const,
  bucketLogCounts: (projectId: string) => ['app', 'bucketLogCounts', { projectId }] as const,
  logs: ['app', 'logs'] as const,
  totalCount: (projectId: string) => ['app', 'logs', 'totalCount', { projectId }] as const,
  filteredCounts: (projectId: string) => ['app', 'logs', 'filteredCount', { projectId }] as const,
  filteredCount: (projectId: string, filterConfig: FilterConfig) =>
    ['app', 'logs', 'filteredCount', { projectId, filterConfig }] as const,
  rows: (projectId: string, filterConfig: FilterConfig) =>
    ['app', 'logs', 'infinite', { projectId, filterConfig }] as const,
  latestUpdate: ['app', 'updates', 'latest'] as const,
  appInfo: ['app', 'appInfo'] as const,
  assistantStatus: ['app', 'assistantStatus'] as const,
  projectSettings: (projectId: string) => ['app', 'projectSettings', { projectId }] as const,
  bucketSettings: (projectId: string) => ['app', 'bucketSettings', { projectId }] as const,
  preference: (key: string) => ['app', 'preferences', { key }] as const,
};

/** Two keys are equal when their JSON texts agree with every object's properties sorted by name. */
export function keysEqual(a: QueryKey, b: QueryKey): boolean {
  return hashKey(a) === hashKey(b);
}

/**
 * Whether a key lies under a prefix: each prefix element equals the key's element at its position, where an
 * object element matches when each of its properties equals the key object's property of that name.
 */
export function matchesPrefix(key: QueryKey, prefix: QueryKey): boolean {
  return partialMatchKey(key, prefix);
}
