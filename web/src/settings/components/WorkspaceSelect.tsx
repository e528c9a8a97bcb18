import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import { useQuery } from '@tanstack/react-query';
import { dropFailure } from '@/lib/backend/failures';
import type { Project } from '@/lib/backend/records';
import { useCatalogMutation, workspaceListQuery } from '@/lib/query/catalog';

/**
 * The workspace of a project: each choice moves the project at once. The value follows the project list, so
 * it shows the new workspace once that list has been refreshed; a failed move shows nothing.
 */
export function WorkspaceSelect({
  project,
  fullWidth,
  ariaLabel,
}: {
  project: Project;
  fullWidth?: boolean;
  ariaLabel?: string;
}) {
  const workspaces = useQuery(workspaceListQuery()).data ?? [];
  const move = useCatalogMutation('moveProject', { change: 'projects' });
  const known = workspaces.some((w) => w.id === project.workspaceId);
  return (
    <TextField
      select
      size="small"
      fullWidth={fullWidth}
      value={known ? project.workspaceId : ''}
      onChange={(event) =>
        void dropFailure(
          move.mutateAsync({ projectId: project.id, workspaceId: event.target.value }),
          'a failed move leaves the project where the list shows it',
        )
      }
      slotProps={{ select: { SelectDisplayProps: { 'aria-label': ariaLabel ?? `Workspace of ${project.name}` } } }}
      sx={fullWidth ? undefined : { minWidth: 140, '& .MuiInputBase-root': { bgcolor: 'background.default' } }}
    >
      {workspaces.map((w) => (
        <MenuItem key={w.id} value={w.id}>
          {w.name}
        </MenuItem>
      ))}
    </TextField>
  );
}
