import Typography from '@mui/material/Typography';

export function DataSettingsView() {
  return (
    <Typography variant="h6" component="h1">
      Data
    </Typography>
  );
}
