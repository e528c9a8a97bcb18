// The icon set ships the outline glyph of Delete under this name only.
import DeleteOutline from '@mui/icons-material/DeleteOutlineOutlined';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';
import { useNavigate } from '@tanstack/react-router';
import { showFailure } from '@/lib/backend/failures';
import type { Project } from '@/lib/backend/records';
import { useCatalogMutation } from '@/lib/query/catalog';
import { confirmDialog } from '@/platform/shell';
import { SettingsCard } from '@/settings/components/SettingsPage';

export function DangerZoneCard({ project }: { project: Project }) {
  const remove = useCatalogMutation('deleteProject', { change: 'projects' });
  const navigate = useNavigate();

  const deleteProject = async () => {
    const confirmed = await confirmDialog(
      `Delete project "${project.name}"? This will remove all logs, buckets, and filters. This action cannot be undone.`,
      { kind: 'warning' },
    ).catch(() => false);
    if (!confirmed) return;
    try {
      await remove.mutateAsync({ projectId: project.id });
    } catch (error) {
      showFailure('Failed to delete project:', error);
      return;
    }
    await navigate({ to: '/settings/projects' });
  };

  return (
    <SettingsCard title="Danger Zone" danger>
      <Typography variant="body2" color="text.secondary" sx={{ mb: 2 }}>
        Deleting a project will permanently remove all its logs, buckets, and filters.
      </Typography>
      <Button variant="outlined" color="error" startIcon={<DeleteOutline />} onClick={() => void deleteProject()}>
        Delete Project
      </Button>
    </SettingsCard>
  );
}
