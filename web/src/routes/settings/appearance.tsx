import Typography from '@mui/material/Typography';

export function AppearanceSettingsView() {
  return (
    <Typography variant="h6" component="h1">
      Appearance
    </Typography>
  );
}
