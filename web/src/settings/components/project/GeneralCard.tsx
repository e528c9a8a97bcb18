import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { useState } from 'react';
import { logFailure } from '@/lib/backend/failures';
import type { Project } from '@/lib/backend/records';
import { useCatalogMutation } from '@/lib/query/catalog';
import { SettingsCard } from '@/settings/components/SettingsPage';
import { WorkspaceSelect } from '@/settings/components/WorkspaceSelect';

export function GeneralCard({ project }: { project: Project }) {
  const [draft, setDraft] = useState(project.name);
  // The draft follows the project's entry whenever the refreshed list brings a changed one.
  const [shown, setShown] = useState(project);
  if (shown !== project) {
    setShown(project);
    setDraft(project.name);
  }
  const rename = useCatalogMutation('renameProject', { change: 'projects' });
  const trimmed = draft.trim();
  const canRename = !rename.isPending && trimmed !== '' && draft !== project.name;

  const commit = () => {
    if (trimmed === '' || draft === project.name) return;
    rename.mutate(
      { projectId: project.id, name: trimmed },
      { onError: (error) => logFailure('Failed to rename project:', error) },
    );
  };

  return (
    <SettingsCard title="General">
      <Typography variant="body2" component="label" htmlFor="project-name" sx={{ display: 'block', mb: 1 }}>
        Project Name
      </Typography>
      <Box sx={{ display: 'flex', gap: 1, mb: 2 }}>
        <TextField
          id="project-name"
          size="small"
          fullWidth
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
        />
        <Button variant="outlined" disabled={!canRename} onClick={commit} sx={{ flexShrink: 0 }}>
          {rename.isPending ? 'Saving...' : 'Rename'}
        </Button>
      </Box>
      <Typography variant="body2" component="label" sx={{ display: 'block', mb: 1 }}>
        Workspace
      </Typography>
      <WorkspaceSelect project={project} fullWidth ariaLabel="Workspace" />
    </SettingsCard>
  );
}
