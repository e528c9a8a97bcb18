import Box from '@mui/material/Box';
import { Outlet } from '@tanstack/react-router';

export function SettingsLayout() {
  return (
    <Box component="section" aria-label="Settings" sx={{ p: 2 }}>
      <Outlet />
    </Box>
  );
}
