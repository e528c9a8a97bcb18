import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { ProjectTree } from './ProjectTree';
import { WorkspaceStrip } from './WorkspaceStrip';

/** The column in a main window's sidebar region: workspaces, the "Projects" header and the project tree. */
export function Sidebar() {
  return (
    <Box
      component="nav"
      aria-label="Projects and workspaces"
      sx={{ display: 'flex', flexDirection: 'column', minHeight: 0, flex: 1 }}
    >
      <WorkspaceStrip />
      <Typography
        variant="body2"
        component="div"
        sx={{
          px: 1.5,
          py: 1,
          fontWeight: 600,
          textTransform: 'uppercase',
          color: 'text.secondary',
          borderBottom: 1,
          borderColor: 'divider',
        }}
      >
        Projects
      </Typography>
      <Box sx={{ flex: 1, minHeight: 0, overflowY: 'auto' }}>
        <ProjectTree />
      </Box>
    </Box>
  );
}
