import type { WorkspacePositionUpdate } from '@/lib/backend/records';

/**
 * The positions after moving one workspace a place up or down in the list as shown: every workspace
 * renumbered 0, 1, 2, … in the new order. Null when the workspace is not listed or is already at that end.
 */
export function moveWorkspace(
  ids: readonly string[],
  id: string,
  direction: 'up' | 'down',
): WorkspacePositionUpdate[] | null {
  const index = ids.indexOf(id);
  if (index < 0) return null;
  const target = direction === 'up' ? index - 1 : index + 1;
  if (target < 0 || target >= ids.length) return null;
  const order = [...ids];
  [order[index], order[target]] = [order[target]!, order[index]!];
  return order.map((workspaceId, position) => ({ id: workspaceId, position }));
}
