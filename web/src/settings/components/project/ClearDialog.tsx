import Button from '@mui/material/Button';
import { useState } from 'react';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogContentText from '@mui/material/DialogContentText';
import DialogTitle from '@mui/material/DialogTitle';

export type ClearTarget = { type: 'all' } | { type: 'bucket'; bucketId: string; bucketName: string };

interface ClearDialogProps {
  target: ClearTarget | null;
  clearing: boolean;
  onCancel: () => void;
  onClear: () => void;
}

/** Asks before a project's logs, or one bucket's, are cleared; it cannot be closed while the clear runs. */
export function ClearDialog({ target, clearing, onCancel, onClear }: ClearDialogProps) {
  // The texts stay those of the last target while the dialog fades out.
  const [shown, setShown] = useState<ClearTarget>({ type: 'all' });
  if (target !== null && target !== shown) setShown(target);
  const title = shown.type === 'bucket' ? `Clear logs from "${shown.bucketName}"?` : 'Clear all logs?';
  const text =
    shown.type === 'bucket'
      ? `This will permanently delete all logs from the "${shown.bucketName}" bucket.`
      : 'This will permanently delete all logs for this project.';
  return (
    <Dialog open={target !== null} onClose={() => !clearing && onCancel()}>
      <DialogTitle>{title}</DialogTitle>
      <DialogContent>
        <DialogContentText>{text}</DialogContentText>
      </DialogContent>
      <DialogActions>
        <Button onClick={onCancel} disabled={clearing}>
          Cancel
        </Button>
        <Button variant="contained" color="error" onClick={onClear} disabled={clearing}>
          {clearing ? 'Clearing...' : 'Clear'}
        </Button>
      </DialogActions>
    </Dialog>
  );
}
