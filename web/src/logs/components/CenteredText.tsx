import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';

export function CenteredText({ text }: { text: string }) {
  return (
    <Box sx={{ flex: 1, minHeight: 0, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      <Typography variant="body2" color="text.secondary">
        {text}
      </Typography>
    </Box>
  );
}
