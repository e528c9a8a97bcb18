import Box from '@mui/material/Box';
import List from '@mui/material/List';
import ListItemText from '@mui/material/ListItemText';
import ListSubheader from '@mui/material/ListSubheader';
import { useQuery } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { MainFrame } from '@/frame/components/MainFrame';
import { useDialogFlags } from '@/frame/menu-actions/dialogFlags';
import { ExportDialog } from '@/filters/components/ExportDialog';
import { totalCountQuery } from '@/lib/query/counts';
import { projectListQuery, workspaceListQuery } from '@/lib/query/catalog';
import { useAppState } from '@/lib/store/context';
import { ListItemLink } from '@/lib/ListItemLink';

/** The main window's frame around the current view, with the selected project's log count. */
export function MainWindowLayout({ children }: { children: ReactNode }) {
  const workspaces = useQuery(workspaceListQuery()).data ?? [];
  const projects = useQuery(projectListQuery()).data ?? [];
  const selectedWorkspaceId = useAppState((s) => s.selectedWorkspaceId);
  const selectedProjectId = useAppState((s) => s.selectedProjectId);
  const totalCount = useQuery({ ...totalCountQuery(selectedProjectId ?? ''), enabled: selectedProjectId !== null });

  const sidebarCollapsed = useAppState((s) => s.sidebarCollapsed);
  const exportDialogOpen = useDialogFlags((s) => s.exportDialogOpen);
  const setExportDialogOpen = useDialogFlags((s) => s.setExportDialogOpen);
  const logCount = selectedProjectId !== null ? (totalCount.data ?? 0) : 0;

  // Until the sidebar is built, its region lists the catalog.
  const catalog = (
    <Box component="nav" aria-label="Catalog" sx={{ overflow: 'auto', flex: 1 }}>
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
  );

  return (
    <>
      <MainFrame sidebar={catalog} sidebarCollapsed={sidebarCollapsed} logCount={logCount}>
        {children}
      </MainFrame>
      <ExportDialog open={exportDialogOpen} onClose={() => setExportDialogOpen(false)} />
    </>
  );
}
