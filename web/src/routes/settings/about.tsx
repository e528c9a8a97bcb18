import Typography from '@mui/material/Typography';

export function AboutSettingsView() {
  return (
    <Typography variant="h6" component="h1">
      About
    </Typography>
  );
}
