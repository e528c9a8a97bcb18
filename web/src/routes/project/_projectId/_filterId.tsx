import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useParams } from '@tanstack/react-router';
import { FilterPage } from '@/logs/FilterPage';
import { filterListQuery } from '@/lib/query/catalog';
import { filteredCountQuery } from '@/lib/query/counts';
import { effectiveFilterConfig } from '@/lib/query/filterConfig';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';

export function FilterView() {
  const { projectId, filterId } = useParams({ from: '/project/$projectId/$filterId' });
  return <FilterPage projectId={projectId} filterId={filterId} header={<MinimalHeader />} />;
}

// Stands in for the filter header and bar until they are built: the filter's name and its matching count.
function MinimalHeader() {
  const { projectId, filterId } = useParams({ from: '/project/$projectId/$filterId' });
  const client = useQueryClient();
  const store = useInterfaceStoreApi();
  useAppState((s) => s.unsavedFilterChanges[filterId]);
  const config = effectiveFilterConfig(client, store.getState(), projectId, filterId);
  const name = useQuery(filterListQuery(projectId)).data?.find((f) => f.id === filterId)?.name ?? filterId;
  const filteredCount = useQuery(filteredCountQuery(projectId, config)).data ?? 0;
  return (
    <Box sx={{ px: 2, py: 1 }}>
      <Typography variant="h6" component="h1">
        {name}
      </Typography>
      <Typography variant="body2" aria-label="Matching logs">
        {filteredCount.toLocaleString()} matching
      </Typography>
    </Box>
  );
}
