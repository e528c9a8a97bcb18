import Typography from '@mui/material/Typography';

export function WelcomeView() {
  return (
    <Typography variant="h5" component="h1" sx={{ p: 2 }}>
      Welcome
    </Typography>
  );
}
