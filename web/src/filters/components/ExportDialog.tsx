import Alert from '@mui/material/Alert';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import FormControl from '@mui/material/FormControl';
import FormControlLabel from '@mui/material/FormControlLabel';
import FormLabel from '@mui/material/FormLabel';
import Radio from '@mui/material/Radio';
import RadioGroup from '@mui/material/RadioGroup';
import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import { exportLogsToFile } from '@/lib/export/fileExport';
import type { ExportFormat } from '@/lib/export/formats';
import { loadedLogsOfSelectedFilter, type LoadedLogs } from '@/lib/export/loadedLogs';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';

type Scope = 'filtered' | 'selected';

interface Props {
  open: boolean;
  onClose: () => void;
}

const nothingLoaded: LoadedLogs = { loaded: [], visible: [] };

/** Export of the open filter's loaded logs, or the selected ones, as JSON or CSV. Always mounted. */
export function ExportDialog({ open, onClose }: Props) {
  const client = useQueryClient();
  const store = useInterfaceStoreApi();
  const selectedLogIds = useAppState((s) => s.selectedLogIds);
  const [format, setFormat] = useState<ExportFormat>('json');
  const [scope, setScope] = useState<Scope>('filtered');
  const [{ loaded, visible }, setLoaded] = useState<LoadedLogs>(nothingLoaded);
  const [wasOpen, setWasOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  // The rows are gathered once per opening: what was loaded when the dialog opened is what is written.
  if (open !== wasOpen) {
    setWasOpen(open);
    setFailure(null);
    if (open) setLoaded(loadedLogsOfSelectedFilter(client, store.getState()));
  }

  const runExport = () => {
    const rows: LogEntry[] =
      scope === 'selected' && selectedLogIds.size > 0
        ? loaded.filter((log) => log.id !== null && selectedLogIds.has(log.id))
        : visible;
    setBusy(true);
    setFailure(null);
    // A failed write leaves the dialog open with the reason, so the user can pick another place.
    exportLogsToFile(rows, format)
      .then(
        (written) => {
          if (written) onClose();
        },
        (reason: unknown) => setFailure(typeof reason === 'string' ? reason : String(reason)),
      )
      .finally(() => setBusy(false));
  };

  return (
    <Dialog open={open} onClose={onClose} maxWidth="xs" fullWidth aria-labelledby="export-logs-title">
      <DialogTitle id="export-logs-title">Export Logs</DialogTitle>
      <DialogContent sx={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
        <FormControl>
          <FormLabel id="export-format">Format</FormLabel>
          <RadioGroup
            aria-labelledby="export-format"
            value={format}
            onChange={(e) => setFormat(e.target.value as ExportFormat)}
          >
            <FormControlLabel value="json" control={<Radio size="small" />} label="JSON" />
            <FormControlLabel value="csv" control={<Radio size="small" />} label="CSV" />
          </RadioGroup>
        </FormControl>
        <FormControl>
          <FormLabel id="export-scope">Scope</FormLabel>
          <RadioGroup aria-labelledby="export-scope" value={scope} onChange={(e) => setScope(e.target.value as Scope)}>
            <FormControlLabel
              value="filtered"
              control={<Radio size="small" />}
              label={`All loaded logs (${visible.length})`}
            />
            <FormControlLabel
              value="selected"
              control={<Radio size="small" />}
              disabled={selectedLogIds.size === 0}
              label={`Selected logs (${selectedLogIds.size})`}
            />
          </RadioGroup>
        </FormControl>
        {failure !== null && (
          <Alert severity="error" variant="outlined">
            {`The file could not be written: ${failure}`}
          </Alert>
        )}
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="contained" onClick={runExport} disabled={busy}>
          Export
        </Button>
      </DialogActions>
    </Dialog>
  );
}
