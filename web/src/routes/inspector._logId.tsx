import Typography from '@mui/material/Typography';
import { useParams } from '@tanstack/react-router';

export function InspectorView() {
  const { logId } = useParams({ from: '/inspector/$logId' });
  return (
    <Typography variant="h6" component="h1" sx={{ p: 2 }}>
      #{logId}
    </Typography>
  );
}
