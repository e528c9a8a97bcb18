import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import type { ReactNode } from 'react';

/** The frame every settings page shares: one column of blocks under a title and an optional description. */
export function SettingsPage({
  title,
  description,
  children,
}: {
  title?: ReactNode;
  description?: string;
  children: ReactNode;
}) {
  return (
    <Box sx={{ p: 4 }}>
      <Box sx={{ display: 'flex', flexDirection: 'column', gap: 3, maxWidth: 600 }}>
        {title !== undefined && (
          <Typography variant="h5" component="h1" sx={{ fontWeight: 600 }}>
            {title}
          </Typography>
        )}
        {description !== undefined && (
          <Typography variant="body2" color="text.secondary" sx={{ mt: -1 }}>
            {description}
          </Typography>
        )}
        {children}
      </Box>
    </Box>
  );
}

/** A bordered card of a settings page, with its title. */
export function SettingsCard({ title, children, danger }: { title: string; children: ReactNode; danger?: boolean }) {
  return (
    <Box
      component="section"
      aria-label={title}
      sx={{
        p: 2.5,
        bgcolor: 'background.paper',
        border: 1,
        borderColor: danger ? 'error.light' : 'divider',
        borderRadius: 1,
      }}
    >
      <Typography variant="h6" component="h2" sx={{ fontWeight: 600, mb: 2, color: danger ? 'error.main' : undefined }}>
        {title}
      </Typography>
      {children}
    </Box>
  );
}
