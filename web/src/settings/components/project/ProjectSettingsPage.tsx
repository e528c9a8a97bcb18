import ArrowBack from '@mui/icons-material/ArrowBack';
import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { useNavigate } from '@tanstack/react-router';
import { projectListQuery } from '@/lib/query/catalog';
import { SettingsPage } from '@/settings/components/SettingsPage';
import { BulkActionsCard } from './BulkActionsCard';
import { DangerZoneCard } from './DangerZoneCard';
import { GeneralCard } from './GeneralCard';
import { RetentionCard } from './RetentionCard';
import { useRetentionSettings } from '@/settings/hooks/useRetentionSettings';

/** One project's settings. Mount it with the project id as key: a new id starts from a fresh page. */
export function ProjectSettingsPage({ projectId }: { projectId: string }) {
  const project = useQuery(projectListQuery()).data?.find((p) => p.id === projectId);
  const retention = useRetentionSettings(projectId);
  const navigate = useNavigate();

  if (!project) {
    return (
      <Box sx={{ p: 4, textAlign: 'center' }}>
        <Typography color="text.secondary">Project not found</Typography>
      </Box>
    );
  }
  return (
    <SettingsPage>
      <Box sx={{ display: 'flex', alignItems: 'center', gap: 1 }}>
        <IconButton
          size="small"
          aria-label="Back to projects"
          onClick={() => void navigate({ to: '/settings/projects' })}
        >
          <ArrowBack fontSize="small" />
        </IconButton>
        <Typography variant="h5" component="h1" sx={{ fontWeight: 600, minWidth: 0, overflowWrap: 'anywhere' }}>
          {project.name}
        </Typography>
      </Box>
      <GeneralCard project={project} />
      <RetentionCard settings={retention} />
      <BulkActionsCard projectId={projectId} />
      <DangerZoneCard project={project} />
    </SettingsPage>
  );
}
