import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import { openSettingsWindow } from '@/lib/windows';
import { StatusBar } from './StatusBar';
import { TitleBar } from './TitleBar';

interface MainFrameProps {
  sidebar: ReactNode;
  sidebarCollapsed: boolean;
  children: ReactNode;
}

// Title bar, sidebar region, content area and status bar of a main window; only the content area scrolls.
// The content comes inside its own error boundary, so that a failing view leaves the frame working.
export function MainFrame({ sidebar, sidebarCollapsed, children }: MainFrameProps) {
  return (
    <Box
      sx={{
        height: '100%',
        display: 'flex',
        flexDirection: 'column',
        overflow: 'hidden',
        bgcolor: 'background.default',
      }}
    >
      <TitleBar />
      <Box sx={{ flex: 1, minHeight: 0, display: 'flex' }}>
        {!sidebarCollapsed && (
          <Box
            component="aside"
            aria-label="Sidebar"
            sx={{
              width: 240,
              minWidth: 240,
              flexShrink: 0,
              display: 'flex',
              flexDirection: 'column',
              minHeight: 0,
              bgcolor: 'background.paper',
              borderRight: 1,
              borderColor: 'divider',
            }}
          >
            {sidebar}
          </Box>
        )}
        {/* The content area scrolls its view, which never paints over the title bar, sidebar or status bar. */}
        <Box
          component="main"
          sx={{ flex: 1, minWidth: 0, minHeight: 0, display: 'flex', flexDirection: 'column', overflow: 'auto' }}
        >
          {children}
        </Box>
      </Box>
      <StatusBar onOpenSettings={() => openSettingsWindow()} />
    </Box>
  );
}
