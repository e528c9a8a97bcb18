import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { bucketLogCountsQuery } from '@/lib/query/counts';
import { bucketListQuery, filterListQuery, projectListQuery, tagValuesQuery } from '@/lib/query/catalog';
import { ProjectOverviewBody } from './ProjectOverviewBody';

// Reads the project's cached answers (loaded by the project route before this page shows) and hands them to
// the body; answers not there yet count as empty, so nothing partial is ever an error here.
export function ProjectOverview({ projectId }: { projectId: string }) {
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
