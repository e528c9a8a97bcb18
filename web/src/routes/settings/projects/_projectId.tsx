import List from '@mui/material/List';
import ListItem from '@mui/material/ListItem';
import ListItemText from '@mui/material/ListItemText';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { useParams } from '@tanstack/react-router';
import { bucketListQuery } from '@/lib/query/catalog';

export function ProjectSettingsView() {
  const { projectId } = useParams({ from: '/settings/projects/$projectId' });
  const buckets = useQuery(bucketListQuery(projectId)).data ?? [];
  return (
    <>
      <Typography variant="h6" component="h1">
        {projectId}
      </Typography>
      <List dense aria-label="Buckets">
        {buckets.map((bucket) => (
          <ListItem key={bucket.id}>
            <ListItemText primary={bucket.name} />
          </ListItem>
        ))}
      </List>
    </>
  );
}
