import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogContentText from '@mui/material/DialogContentText';
import DialogTitle from '@mui/material/DialogTitle';
import Typography from '@mui/material/Typography';
// The icon set ships the outline glyph of Delete under this name only.
import DeleteOutline from '@mui/icons-material/DeleteOutlineOutlined';
import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { invoke } from '@/lib/backend/commands';
import { showFailure } from '@/lib/backend/failures';
import { announceCatalogChange } from '@/lib/query/catalogChanges';
import { queryKeys } from '@/lib/query/keys';
import { SettingsPage } from './SettingsPage';

type DialogKind = 'clear-logs' | 'clear-all';

const blocks: { kind: DialogKind; title: string; caption: string }[] = [
  {
    kind: 'clear-logs',
    title: 'Clear All Logs',
    caption: 'Delete all log entries from all projects. Projects, filters, and workspaces will remain.',
  },
  {
    kind: 'clear-all',
    title: 'Clear All Data',
    caption: 'Delete everything including logs, projects, filters, and workspaces. This action cannot be undone.',
  },
];

const dialogs: Record<DialogKind, { title: string; text: string }> = {
  'clear-logs': {
    title: 'Clear All Logs?',
    text: 'This will permanently delete all log entries from all projects. Projects, filters, and workspaces will remain intact.',
  },
  'clear-all': {
    title: 'Clear All Data?',
    text: 'This will permanently delete everything including logs, projects, filters, and workspaces. This action cannot be undone.',
  },
};

export function DataPage() {
  const client = useQueryClient();
  const [dialog, setDialog] = useState<DialogKind | null>(null);
  const [busy, setBusy] = useState(false);
  // The texts stay those of the last dialog while it fades out.
  const [shown, setShown] = useState<DialogKind>('clear-logs');
  if (dialog !== null && dialog !== shown) setShown(dialog);

  const run = async (kind: DialogKind) => {
    setBusy(true);
    try {
      if (kind === 'clear-logs') {
        await invoke('clear_all_logs');
        announceCatalogChange({ change: 'logs-cleared', projectId: null });
        setDialog(null);
        void client.invalidateQueries({ queryKey: queryKeys.projects, refetchType: 'all' });
      } else {
        await invoke('clear_all_data');
        announceCatalogChange({ change: 'data-cleared' });
        setDialog(null);
        // No page of this one shows the lists: they are loaded again now, not when next shown.
        await client.invalidateQueries({ queryKey: queryKeys.workspaces, refetchType: 'all' });
        void client.invalidateQueries({ queryKey: queryKeys.projects, refetchType: 'all' });
      }
    } catch (error) {
      showFailure(kind === 'clear-logs' ? 'Failed to clear logs:' : 'Failed to clear all data:', error);
    } finally {
      setBusy(false);
    }
  };

  return (
    <SettingsPage title="Data Management" description="Manage log data and reset application state.">
      <Box sx={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
        {blocks.map((block) => (
          <Box key={block.kind} component="section" aria-label={block.title}>
            <Typography variant="body2" component="h2" sx={{ fontWeight: 500 }}>
              {block.title}
            </Typography>
            <Typography variant="body2" color="text.secondary" sx={{ mb: 1 }}>
              {block.caption}
            </Typography>
            <Button
              variant="outlined"
              size="small"
              color="error"
              startIcon={<DeleteOutline />}
              onClick={() => setDialog(block.kind)}
            >
              {block.title}
            </Button>
          </Box>
        ))}
      </Box>
      <Dialog open={dialog !== null} onClose={() => !busy && setDialog(null)}>
        <DialogTitle>{dialogs[shown].title}</DialogTitle>
        <DialogContent>
          <DialogContentText>{dialogs[shown].text}</DialogContentText>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setDialog(null)} disabled={busy}>
            Cancel
          </Button>
          <Button
            variant="contained"
            color="error"
            autoFocus
            disabled={busy}
            onClick={() => dialog !== null && void run(dialog)}
          >
            {busy ? 'Deleting...' : 'Delete'}
          </Button>
        </DialogActions>
      </Dialog>
    </SettingsPage>
  );
}
