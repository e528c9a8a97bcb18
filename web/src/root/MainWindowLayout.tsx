import Box from '@mui/material/Box';
import List from '@mui/material/List';
import ListItemText from '@mui/material/ListItemText';
import ListSubheader from '@mui/material/ListSubheader';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { totalCountQuery } from '../lib/logs/counts';
import { projectListQuery, workspaceListQuery } from '../lib/query/catalog';
import { useAppState } from '../lib/store/context';
import { ListItemLink } from '../lib/ListItemLink';

/** The main window's layout: the catalog beside the current view, and the selected project's log count. */
export function MainWindowLayout({ children }: { children: ReactNode }) {
  const workspaces = useQuery(workspaceListQuery()).data ?? [];
  const projects = useQuery(projectListQuery()).data ?? [];
  const selectedWorkspaceId = useAppState((s) => s.selectedWorkspaceId);
  const selectedProjectId = useAppState((s) => s.selectedProjectId);
  const totalCount = useQuery({ ...totalCountQuery(selectedProjectId ?? ''), enabled: selectedProjectId !== null });

  return (
    <Box sx={{ display: 'flex', flexDirection: 'column', height: '100vh' }}>
      <Box sx={{ display: 'flex', flex: 1, minHeight: 0 }}>
        <Box component="nav" aria-label="Catalog" sx={{ width: 240, overflow: 'auto', borderRight: 1, borderColor: 'divider' }}>
          {workspaces.map((workspace) => (
            <List
              key={workspace.id}
              dense
              data-workspace={workspace.id}
              aria-current={workspace.id === selectedWorkspaceId ? 'true' : undefined}
              subheader={<ListSubheader>{workspace.name}</ListSubheader>}
            >
              {projects
                .filter((project) => project.workspaceId === workspace.id)
                .map((project) => (
                  <ListItemLink key={project.id} to="/project/$projectId" params={{ projectId: project.id }}>
                    <ListItemText primary={project.name} />
                  </ListItemLink>
                ))}
            </List>
          ))}
        </Box>
        <Box component="main" sx={{ flex: 1, minWidth: 0, overflow: 'auto' }}>
          {children}
        </Box>
      </Box>
      <Typography component="footer" variant="caption" aria-label="Log count" sx={{ px: 1, borderTop: 1, borderColor: 'divider' }}>
        {(selectedProjectId !== null ? (totalCount.data ?? 0) : 0).toLocaleString()} logs
      </Typography>
    </Box>
  );
}
