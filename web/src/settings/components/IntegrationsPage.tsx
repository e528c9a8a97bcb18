import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Chip from '@mui/material/Chip';
import Typography from '@mui/material/Typography';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { invoke } from '@/lib/backend/commands';
import { queryKeys } from '@/lib/query/keys';
import { assistantStatusQuery } from '@/lib/query/settings';
import { SettingsPage } from './SettingsPage';

type Status = 'loading' | string;

const chips: Record<string, { label: string; color: 'success' | 'default' | 'warning' }> = {
  registered: { label: 'Connected', color: 'success' },
  not_registered: { label: 'Not connected', color: 'default' },
  cli_not_found: { label: 'Claude CLI not found', color: 'warning' },
};

export function IntegrationsPage() {
  const client = useQueryClient();
  // A failed first check leaves the status loading: no chip, no button.
  const status: Status = useQuery(assistantStatusQuery()).data ?? 'loading';
  const [connecting, setConnecting] = useState(false);

  const connect = async () => {
    setConnecting(true);
    try {
      await invoke('register_claude_mcp');
      client.setQueryData(queryKeys.assistantStatus, 'registered');
    } catch {
      // The registration's error is not shown; the status says where things stand now (a failed check
      // keeps the status shown).
      await client.refetchQueries({ queryKey: queryKeys.assistantStatus, exact: true });
    } finally {
      setConnecting(false);
    }
  };

  const chip = chips[status];
  const showButton = status !== 'cli_not_found' && status !== 'loading';
  return (
    <SettingsPage title="Integrations" description="Connect Brevane with your development tools.">
      <Box sx={{ display: 'flex', alignItems: 'center', gap: 2 }}>
        <Box sx={{ flex: 1, minWidth: 0 }}>
          <Typography sx={{ fontWeight: 500 }}>Claude Code / Codex</Typography>
          <Typography variant="body2" color="text.secondary">
            Query your logs directly from AI coding assistants
          </Typography>
        </Box>
        <Box sx={{ display: 'flex', alignItems: 'center', gap: 1.5 }}>
          {chip && <Chip size="small" variant="outlined" color={chip.color} label={chip.label} />}
          {showButton && (
            <Button variant="outlined" size="small" disabled={connecting} onClick={() => void connect()}>
              {status === 'registered' ? 'Reconnect' : 'Connect'}
            </Button>
          )}
        </Box>
      </Box>
    </SettingsPage>
  );
}
