import Typography from '@mui/material/Typography';

export function NotFound() {
  return <Typography sx={{ p: 2 }}>Not Found</Typography>;
}
