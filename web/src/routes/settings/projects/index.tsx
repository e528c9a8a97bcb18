import List from '@mui/material/List';
import ListItemText from '@mui/material/ListItemText';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { projectListQuery } from '@/lib/query/catalog';
import { ListItemLink } from '@/lib/ListItemLink';

export function ProjectsSettingsView() {
  const projects = useQuery(projectListQuery()).data ?? [];
  return (
    <>
      <Typography variant="h6" component="h1">
        Projects
      </Typography>
      <List dense>
        {projects.map((project) => (
          <ListItemLink key={project.id} to="/settings/projects/$projectId" params={{ projectId: project.id }}>
            <ListItemText primary={project.name} />
          </ListItemLink>
        ))}
      </List>
    </>
  );
}
