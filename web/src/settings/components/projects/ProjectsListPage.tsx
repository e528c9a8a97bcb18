import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { projectListQuery } from '@/lib/query/catalog';
import { SettingsPage } from '@/settings/components/SettingsPage';
import { ProjectCard } from './ProjectCard';

export function ProjectsListPage() {
  const projects = useQuery(projectListQuery()).data ?? [];
  return (
    <SettingsPage title="Projects" description="Manage projects, workspace assignments, and log retention">
      {projects.length === 0 ? (
        <Box
          sx={{
            p: 4,
            bgcolor: 'background.paper',
            border: 1,
            borderColor: 'divider',
            borderRadius: 1,
            textAlign: 'center',
          }}
        >
          <Typography color="text.secondary">
            No projects yet. Projects are auto-created when the SDK sends logs.
          </Typography>
        </Box>
      ) : (
        <Box sx={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
          {projects.map((project) => (
            <ProjectCard key={project.id} project={project} />
          ))}
        </Box>
      )}
    </SettingsPage>
  );
}
