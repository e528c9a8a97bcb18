import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import Typography from '@mui/material/Typography';
import SettingsIcon from '@mui/icons-material/Settings';

const smallText = { fontSize: 11, color: 'text.secondary', lineHeight: 1 };

export function StatusBar({ logCount, onOpenSettings }: { logCount: number; onOpenSettings: () => void }) {
  return (
    <Box
      component="footer"
      sx={{
        height: 24,
        flexShrink: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'space-between',
        px: 1.5,
        bgcolor: 'background.paper',
        borderTop: 1,
        borderColor: 'divider',
      }}
    >
      <Box sx={{ display: 'flex', alignItems: 'center', gap: '6px' }}>
        <Box sx={{ width: 8, height: 8, borderRadius: '50%', bgcolor: 'primary.main' }} />
        <Typography sx={smallText}>Listening on :17655</Typography>
      </Box>
      <Box sx={{ display: 'flex', alignItems: 'center', gap: '6px' }}>
        <Typography aria-label="Log count" sx={smallText}>
          {`${logCount.toLocaleString()} logs`}
        </Typography>
        <IconButton
          aria-label="Settings"
          onClick={onOpenSettings}
          sx={{ width: 18, height: 18, p: 0, color: 'text.secondary', '&:hover': { bgcolor: 'action.hover' } }}
        >
          <SettingsIcon sx={{ fontSize: 12 }} />
        </IconButton>
      </Box>
    </Box>
  );
}
