import KeyboardDoubleArrowDown from '@mui/icons-material/KeyboardDoubleArrowDown';
import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';

export const newLogsText = (count: number) => `${count} new log${count === 1 ? '' : 's'}`;

export function NewLogsPill({ count, onClick }: { count: number; onClick(): void }) {
  return (
    <Box
      role="button"
      tabIndex={0}
      onClick={onClick}
      onKeyDown={(e) => {
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          onClick();
        }
      }}
      sx={{
        position: 'absolute',
        bottom: 16,
        left: '50%',
        transform: 'translateX(-50%)',
        zIndex: 2,
        display: 'flex',
        alignItems: 'center',
        gap: 0.5,
        px: 1.5,
        py: 0.5,
        borderRadius: 9999,
        bgcolor: 'primary.main',
        color: 'primary.contrastText',
        boxShadow: 3,
        cursor: 'pointer',
        userSelect: 'none',
        '&:hover': { opacity: 0.9 },
      }}
    >
      <KeyboardDoubleArrowDown fontSize="small" />
      <Typography variant="body2" component="span" sx={{ fontWeight: 700 }}>
        {newLogsText(count)}
      </Typography>
    </Box>
  );
}
