import Box from '@mui/material/Box';
import Chip from '@mui/material/Chip';
import Link from '@mui/material/Link';
import Typography from '@mui/material/Typography';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { logFailure } from '@/lib/backend/failures';
import type { AppInfo } from '@/lib/backend/records';
import { appInfoQuery } from '@/lib/query/settings';
import { openUrl } from '@/platform/shell';
import { latestUpdateQuery, updateChip } from '@/about/utils/latestUpdate';
import { codeHostName, documentationUrl, repositoryUrl } from '@/about/utils/links';

function openLink(url: string) {
  openUrl(url).catch((error) => logFailure('Failed to open link:', error));
}

function VersionBlock({ info }: { info: AppInfo }) {
  const queryClient = useQueryClient();
  const latest = useQuery(latestUpdateQuery(queryClient));
  const [updating, setUpdating] = useState(false);
  const chip = updateChip(latest.status, latest.data, updating);

  const install = async () => {
    const update = latest.data;
    if (!update) return;
    setUpdating(true);
    try {
      await update.downloadAndInstall();
      // Success: the new version runs from the next start; the chip keeps reading "Updating…".
    } catch (error) {
      logFailure('Failed to install update:', error);
      setUpdating(false);
    }
  };

  return (
    <Box>
      <Box sx={{ display: 'flex', alignItems: 'center', gap: 1, mb: 0.5 }}>
        <Typography variant="body2" color="text.secondary">
          Version: <b>{info.version}</b>
        </Typography>
        {chip.kind === 'available' && (
          <Chip
            size="small"
            variant="outlined"
            color="success"
            label={chip.label}
            disabled={chip.disabled}
            onClick={chip.disabled ? undefined : () => void install()}
          />
        )}
        {chip.kind === 'upToDate' && <Chip size="small" variant="outlined" label="Up to date" />}
      </Box>
      <Typography variant="body2" color="text.secondary">
        Platform: <b>{info.osType}</b> ({info.osVersion})
      </Typography>
    </Box>
  );
}

export function AboutPage() {
  const info = useQuery(appInfoQuery()).data;

  return (
    <Box sx={{ p: 4, maxWidth: 600, display: 'flex', flexDirection: 'column', gap: 3 }}>
      <Typography variant="h5" component="h1" sx={{ fontWeight: 600 }}>
        About & Help
      </Typography>
      <Box sx={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
        {info && <VersionBlock info={info} />}
        <Box sx={{ display: 'flex', flexDirection: 'column', alignItems: 'flex-start', gap: 0.5 }}>
          <Typography variant="body2" sx={{ fontWeight: 600 }}>
            Links
          </Typography>
          <Link component="button" variant="body2" underline="hover" onClick={() => openLink(repositoryUrl)}>
            {codeHostName} Repository
          </Link>
          <Link component="button" variant="body2" underline="hover" onClick={() => openLink(documentationUrl)}>
            Documentation
          </Link>
        </Box>
        <Typography variant="body2" color="text.secondary">
          Brevane is a desktop log viewer for developers.
        </Typography>
      </Box>
    </Box>
  );
}
