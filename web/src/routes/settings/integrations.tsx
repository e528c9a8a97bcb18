import Typography from '@mui/material/Typography';

export function IntegrationsSettingsView() {
  return (
    <Typography variant="h6" component="h1">
      Integrations
    </Typography>
  );
}
