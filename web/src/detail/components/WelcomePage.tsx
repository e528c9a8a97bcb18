import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';
import { dropFailure } from '@/lib/backend/failures';
import { docsUrl } from '@/lib/docs';
import { monospaceFont } from '@/lib/theme/fonts';
import { openUrl } from '@/platform/shell';

export const quickStartPath = '/docs/quick-start/';

// What a main window shows before a project is open. The address is fixed text, whatever the service's state.
export function WelcomePage() {
  const getStarted = () => {
    void dropFailure(openUrl(docsUrl(quickStartPath)), 'a browser that does not open changes nothing here');
  };
  return (
    <Box
      sx={{
        height: '100%',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 2,
        p: 2,
      }}
    >
      <Box component="img" src="/brevane-mono.svg" alt="Brevane" sx={{ height: 36 }} />
      <Typography variant="h5" component="h1" sx={{ fontWeight: 600 }}>
        Welcome to Brevane
      </Typography>
      <Typography sx={{ color: 'text.secondary' }}>
        Listening on{' '}
        <Box component="span" sx={{ fontFamily: monospaceFont, color: 'primary.main' }}>
          localhost:17655
        </Box>
      </Typography>
      <Button size="small" variant="outlined" onClick={getStarted}>
        Get Started
      </Button>
    </Box>
  );
}
