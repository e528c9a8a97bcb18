import List from '@mui/material/List';
import ListItem from '@mui/material/ListItem';
import ListItemText from '@mui/material/ListItemText';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { useParams } from '@tanstack/react-router';
import { bucketLogCountsQuery } from '@/lib/query/counts';
import { bucketListQuery, filterListQuery } from '@/lib/query/catalog';
import { ListItemLink } from '@/lib/ListItemLink';

export function ProjectOverviewView() {
  const { projectId } = useParams({ from: '/project/$projectId' });
  const filters = useQuery(filterListQuery(projectId)).data ?? [];
  const buckets = useQuery(bucketListQuery(projectId)).data ?? [];
  const counts = useQuery(bucketLogCountsQuery(projectId)).data ?? {};
  return (
    <>
      <Typography variant="h6" component="h1" sx={{ px: 2, pt: 2 }}>
        {projectId}
      </Typography>
      <List dense aria-label="Filters">
        {filters
          .filter((filter) => filter.type === 'filter')
          .map((filter) => (
            <ListItemLink
              key={filter.id}
              to="/project/$projectId/$filterId"
              params={{ projectId, filterId: filter.id }}
            >
              <ListItemText primary={filter.name} />
            </ListItemLink>
          ))}
      </List>
      <List dense aria-label="Buckets">
        {buckets.map((bucket) => (
          <ListItem key={bucket.id} data-bucket={bucket.id}>
            <ListItemText primary={bucket.name} secondary={(counts[bucket.id] ?? 0).toLocaleString()} />
          </ListItem>
        ))}
      </List>
    </>
  );
}
