import Box from '@mui/material/Box';
import List from '@mui/material/List';
import ListItemButton from '@mui/material/ListItemButton';
import ListItemIcon from '@mui/material/ListItemIcon';
import ListItemText from '@mui/material/ListItemText';
import Typography from '@mui/material/Typography';
import { Outlet, useNavigate, useRouterState } from '@tanstack/react-router';
import { isEntrySelected, settingsEntries } from '@/settings/utils/navigation';

/** The settings window: the navigation column on the left, the current page scrolling on the right. */
export function SettingsLayout() {
  const pathname = useRouterState({ select: (s) => s.location.pathname });
  const navigate = useNavigate();
  return (
    <Box
      component="section"
      aria-label="Settings"
      sx={{ display: 'flex', height: '100vh', bgcolor: 'background.default' }}
    >
      <Box
        component="nav"
        aria-label="Settings sections"
        sx={{
          width: 220,
          flexShrink: 0,
          overflow: 'hidden',
          bgcolor: 'background.paper',
          borderRight: 1,
          borderColor: 'divider',
        }}
      >
        <Typography
          variant="body2"
          sx={{
            display: 'block',
            px: 2,
            pt: 2,
            pb: 1,
            fontWeight: 700,
            textTransform: 'uppercase',
            letterSpacing: '0.05em',
            color: 'text.secondary',
          }}
        >
          Settings
        </Typography>
        <List dense sx={{ px: 1, py: 0 }}>
          {settingsEntries.map(({ label, path, icon: Icon }) => {
            const selected = isEntrySelected(pathname, path);
            return (
              <ListItemButton
                key={path}
                selected={selected}
                aria-current={selected ? 'page' : undefined}
                // A click on the selected entry navigates again: from one project it leads back to the list.
                onClick={() => void navigate({ to: path })}
                sx={{
                  borderRadius: 1,
                  mb: '2px',
                  '&.Mui-selected, &.Mui-selected:hover': { bgcolor: 'action.selected' },
                }}
              >
                <ListItemIcon sx={{ minWidth: 32, color: selected ? 'primary.main' : 'text.secondary' }}>
                  <Icon sx={{ fontSize: 18 }} />
                </ListItemIcon>
                <ListItemText
                  primary={label}
                  slotProps={{ primary: { variant: 'body2', sx: { fontWeight: selected ? 600 : 400 } } }}
                />
              </ListItemButton>
            );
          })}
        </List>
      </Box>
      <Box component="main" sx={{ flex: 1, minWidth: 0, overflowY: 'auto' }}>
        <Outlet />
      </Box>
    </Box>
  );
}
