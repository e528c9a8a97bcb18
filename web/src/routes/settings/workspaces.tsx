import List from '@mui/material/List';
import ListItem from '@mui/material/ListItem';
import ListItemText from '@mui/material/ListItemText';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { workspaceListQuery } from '@/lib/query/catalog';

export function WorkspacesSettingsView() {
  const workspaces = useQuery(workspaceListQuery()).data ?? [];
  return (
    <>
      <Typography variant="h6" component="h1">
        Workspaces
      </Typography>
      <List dense>
        {workspaces.map((workspace) => (
          <ListItem key={workspace.id}>
            <ListItemText primary={workspace.name} />
          </ListItem>
        ))}
      </List>
    </>
  );
}
