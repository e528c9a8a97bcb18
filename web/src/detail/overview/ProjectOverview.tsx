import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { onEvent } from '@/lib/backend/events';
import { bucketLogCountsQuery, refreshCoalesced } from '@/lib/query/counts';
import { queryKeys } from '@/lib/query/keys';
import { bucketListQuery, filterListQuery, projectListQuery, tagValuesQuery } from '@/lib/query/catalog';
import { ProjectOverviewBody } from './ProjectOverviewBody';

// Reads the project's cached answers (loaded by the project route before this page shows) and hands them to
// the body; answers not there yet count as empty, so nothing partial is ever an error here.
export function ProjectOverview({ projectId }: { projectId: string }) {
  useTotalFollowsBatches(projectId);
  const projects = useQuery(projectListQuery()).data;
  const filters = useQuery(filterListQuery(projectId)).data ?? [];
  const buckets = useQuery(bucketListQuery(projectId)).data ?? [];
  const bucketLogCounts = useQuery(bucketLogCountsQuery(projectId)).data ?? {};
  const tagValues = useQuery(tagValuesQuery(projectId)).data ?? {};
  const project = projects?.find((p) => p.id === projectId);
  if (!project)
    return (
      <Box sx={{ height: '100%', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
        <Typography sx={{ color: 'text.secondary' }}>Project not found</Typography>
      </Box>
    );
  return (
    <ProjectOverviewBody
      project={project}
      filters={filters}
      buckets={buckets}
      bucketLogCounts={bucketLogCounts}
      tagValues={tagValues}
    />
  );
}

// While the overview is shown, its total follows the project's live batches, so that it never stands
// behind the status bar's count of the same logs; at most one reload runs at a time.
function useTotalFollowsBatches(projectId: string) {
  const client = useQueryClient();
  useEffect(
    () =>
      onEvent('brevane-log-batch', (batch) => {
        if (batch.projectId === projectId) refreshCoalesced(client, queryKeys.bucketLogCounts(projectId));
      }),
    [client, projectId],
  );
}
