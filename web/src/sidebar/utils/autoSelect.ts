import type { Workspace } from '@/lib/backend/records';

/**
 * The workspace a main window selects by itself, or null to leave the selection: the default workspace when
 * none is selected, or when the selected one is not in a loaded list (a stored id whose workspace has gone).
 * A list that has not loaded or failed selects nothing.
 */
export function workspaceToSelect(
  workspaces: readonly Workspace[] | undefined,
  selectedWorkspaceId: string | null,
): string | null {
  if (!workspaces || workspaces.length === 0) return null;
  if (selectedWorkspaceId !== null && workspaces.some((w) => w.id === selectedWorkspaceId)) return null;
  const fallback = workspaces.find((w) => w.isDefault);
  if (!fallback || fallback.id === selectedWorkspaceId) return null;
  return fallback.id;
}
