import Add from '@mui/icons-material/Add';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { dropFailure, errorText } from '@/lib/backend/failures';
import type { Workspace } from '@/lib/backend/records';
import { useCatalogMutation, workspaceListQuery } from '@/lib/query/catalog';
import { toast } from '@/lib/toast/toastStore';
import { NewWorkspaceForm } from '@/lib/workspace/NewWorkspaceForm';
import { confirmDialog } from '@/platform/shell';
import { SettingsPage } from '@/settings/components/SettingsPage';
import { moveWorkspace } from '@/settings/utils/reorder';
import { WorkspaceRow } from './WorkspaceRow';

const unchanged = 'a failed rename, icon or move leaves the list showing what is stored';

export function WorkspacesPage() {
  const workspaces = useQuery(workspaceListQuery()).data ?? [];
  const [adding, setAdding] = useState(false);
  const update = useCatalogMutation('updateWorkspace', { change: 'workspaces' });
  const reorder = useCatalogMutation('reorderWorkspaces', { change: 'workspaces' });
  const remove = useCatalogMutation('deleteWorkspace', { change: 'workspace-deleted' });
  const create = useCatalogMutation('createWorkspace', { change: 'workspaces' });

  // From the list as shown; the rows move once the reloaded list arrives.
  const move = (id: string, direction: 'up' | 'down') => {
    const updates = moveWorkspace(
      workspaces.map((w) => w.id),
      id,
      direction,
    );
    if (updates !== null) void dropFailure(reorder.mutateAsync({ updates }), unchanged);
  };

  const confirmDelete = async (workspace: Workspace) => {
    const confirmed = await confirmDialog(
      `Delete workspace "${workspace.name}"? Projects will move to the default workspace.`,
      { kind: 'warning' },
    ).catch(() => false);
    if (!confirmed) return;
    remove.mutate(
      { id: workspace.id },
      { onError: (error) => toast.error(`Failed to delete workspace: ${errorText(error)}`) },
    );
  };

  return (
    <SettingsPage
      title="Workspaces"
      description="Organize your projects into workspaces. Drag to reorder, or create new ones."
    >
      <Box role="list" aria-label="Workspaces" sx={{ display: 'flex', flexDirection: 'column', gap: 1 }}>
        {workspaces.map((workspace, index) => (
          <WorkspaceRow
            key={workspace.id}
            workspace={workspace}
            first={index === 0}
            last={index === workspaces.length - 1}
            onRename={(name) => void dropFailure(update.mutateAsync({ id: workspace.id, name }), unchanged)}
            onIcon={(icon) => void dropFailure(update.mutateAsync({ id: workspace.id, icon }), unchanged)}
            onMove={(direction) => move(workspace.id, direction)}
            onDelete={() => void confirmDelete(workspace)}
          />
        ))}
      </Box>
      {adding ? (
        <NewWorkspaceForm
          onSubmit={async (name, icon) => {
            await create.mutateAsync({ name, icon });
            setAdding(false);
          }}
          onCancel={() => setAdding(false)}
        />
      ) : (
        <Box>
          <Button variant="outlined" size="small" startIcon={<Add />} onClick={() => setAdding(true)}>
            Add Workspace
          </Button>
        </Box>
      )}
    </SettingsPage>
  );
}
