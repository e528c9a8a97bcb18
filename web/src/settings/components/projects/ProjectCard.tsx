import ChevronRight from '@mui/icons-material/ChevronRight';
import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { useNavigate } from '@tanstack/react-router';
import type { Project } from '@/lib/backend/records';
import { bucketListQuery } from '@/lib/query/catalog';
import { WorkspaceSelect } from '@/settings/components/WorkspaceSelect';

export function bucketCountText(n: number): string {
  return n === 1 ? `${n} bucket` : `${n} buckets`;
}

/** One project of the list: a click opens its settings page; its workspace selector moves it in place. */
export function ProjectCard({ project }: { project: Project }) {
  // A bucket list that cannot be loaded counts as empty.
  const buckets = useQuery(bucketListQuery(project.id)).data ?? [];
  const navigate = useNavigate();
  const open = () => void navigate({ to: '/settings/projects/$projectId', params: { projectId: project.id } });
  return (
    <Box
      role="link"
      tabIndex={0}
      aria-label={project.name}
      onClick={open}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && event.key === 'Enter') open();
      }}
      sx={{
        display: 'flex',
        alignItems: 'center',
        gap: 1.5,
        p: 2.5,
        bgcolor: 'background.paper',
        border: 1,
        borderColor: 'divider',
        borderRadius: 1,
        cursor: 'pointer',
        '&:hover': { borderColor: 'text.disabled' },
      }}
    >
      <Box sx={{ flex: 1, minWidth: 0 }}>
        <Typography sx={{ fontWeight: 600, overflowWrap: 'anywhere' }}>{project.name}</Typography>
        <Typography variant="body2" color="text.secondary">
          {bucketCountText(buckets.length)}
        </Typography>
      </Box>
      {/* The selector and its list of options (a portal, whose events still bubble here) keep their clicks. */}
      <Box onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()}>
        <WorkspaceSelect project={project} />
      </Box>
      <ChevronRight fontSize="small" sx={{ color: 'text.disabled' }} />
    </Box>
  );
}
