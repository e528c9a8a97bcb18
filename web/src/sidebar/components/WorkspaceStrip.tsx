import AddIcon from '@mui/icons-material/Add';
import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import Popover from '@mui/material/Popover';
import Tooltip from '@mui/material/Tooltip';
import { useQuery } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import type { Workspace } from '@/lib/backend/records';
import { openContextMenu } from '@/lib/contextMenu/openContextMenu';
import { useCatalogMutation, workspaceListQuery } from '@/lib/query/catalog';
import { useAppState } from '@/lib/store/context';
import { openMainWindow } from '@/lib/windows';
import { NewWorkspaceForm } from '@/lib/workspace/NewWorkspaceForm';
import { WorkspaceIcon } from '@/lib/workspace/WorkspaceIcon';
import { workspaceToSelect } from '@/sidebar/utils/autoSelect';

function WorkspaceButton({ workspace, selected }: { workspace: Workspace; selected: boolean }) {
  const selectWorkspace = useAppState((s) => s.selectWorkspace);
  return (
    <Tooltip title={workspace.name}>
      <IconButton
        size="small"
        aria-label={workspace.name}
        aria-pressed={selected}
        data-workspace={workspace.id}
        onClick={() => selectWorkspace(workspace.id)}
        onContextMenu={(event) =>
          openContextMenu(event, [{ label: 'Open in New Window', onClick: () => openMainWindow(workspace.id) }])
        }
        sx={{
          flexShrink: 0,
          borderRadius: 1,
          color: selected ? 'primary.main' : 'text.secondary',
          bgcolor: selected ? 'action.selected' : 'transparent',
        }}
      >
        <WorkspaceIcon workspace={workspace} />
      </IconButton>
    </Tooltip>
  );
}

/**
 * The sidebar's top row: one button per workspace and the add button. With more workspaces than fit, the
 * workspace buttons scroll sideways while the add button stays in reach at the row's end.
 */
export function WorkspaceStrip() {
  const workspaces = useQuery(workspaceListQuery());
  const selectedWorkspaceId = useAppState((s) => s.selectedWorkspaceId);
  const selectWorkspace = useAppState((s) => s.selectWorkspace);
  const create = useCatalogMutation('createWorkspace');
  const [addAnchor, setAddAnchor] = useState<HTMLElement | null>(null);
  const list = workspaces.isSuccess ? workspaces.data : undefined;

  useEffect(() => {
    const id = workspaceToSelect(list, selectedWorkspaceId);
    if (id !== null) selectWorkspace(id);
  }, [list, selectedWorkspaceId, selectWorkspace]);

  return (
    <Box
      role="toolbar"
      aria-label="Workspaces"
      sx={{ display: 'flex', alignItems: 'center', gap: 0.5, p: 1, borderBottom: 1, borderColor: 'divider' }}
    >
      <Box
        sx={{
          display: 'flex',
          gap: 0.5,
          minWidth: 0,
          overflowX: 'auto',
          scrollbarWidth: 'thin',
        }}
      >
        {(list ?? []).map((workspace) => (
          <WorkspaceButton key={workspace.id} workspace={workspace} selected={workspace.id === selectedWorkspaceId} />
        ))}
      </Box>
      <Tooltip title="Add Workspace">
        <IconButton
          size="small"
          aria-label="Add Workspace"
          onClick={(event) => setAddAnchor(event.currentTarget)}
          sx={{ flexShrink: 0, borderRadius: 1, color: 'text.secondary' }}
        >
          <AddIcon sx={{ fontSize: 18 }} />
        </IconButton>
      </Tooltip>
      <Popover
        open={addAnchor !== null}
        anchorEl={addAnchor}
        onClose={() => setAddAnchor(null)}
        anchorOrigin={{ vertical: 'bottom', horizontal: 'left' }}
        transformOrigin={{ vertical: 'top', horizontal: 'left' }}
        slotProps={{
          paper: {
            'aria-label': 'New workspace',
            sx: { bgcolor: 'background.paper', border: 1, borderColor: 'divider', width: 280 },
          },
        }}
      >
        <NewWorkspaceForm
          onSubmit={async (name, icon) => {
            await create.mutateAsync({ name, icon });
            setAddAnchor(null);
          }}
          onCancel={() => setAddAnchor(null)}
        />
      </Popover>
    </Box>
  );
}
