import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import Typography from '@mui/material/Typography';
import SettingsIcon from '@mui/icons-material/Settings';
import { useQuery } from '@tanstack/react-query';
import { totalCountQuery } from '@/lib/query/counts';
import { useAppState } from '@/lib/store/context';

const smallText = { fontSize: 11, color: 'text.secondary', lineHeight: 1 };

// The selected project's count changes with every live batch: only this text is drawn again for it, not the
// frame around it.
function LogCount() {
  const selectedProjectId = useAppState((s) => s.selectedProjectId);
  const totalCount = useQuery({ ...totalCountQuery(selectedProjectId ?? ''), enabled: selectedProjectId !== null });
  const logCount = selectedProjectId !== null ? (totalCount.data ?? 0) : 0;
  return (
    <Typography aria-label="Log count" sx={smallText}>
      {`${logCount.toLocaleString()} logs`}
    </Typography>
  );
}

export function StatusBar({ onOpenSettings }: { onOpenSettings: () => void }) {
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
        <LogCount />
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
