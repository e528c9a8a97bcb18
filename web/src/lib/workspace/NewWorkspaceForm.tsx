import CheckIcon from '@mui/icons-material/Check';
import CloseIcon from '@mui/icons-material/Close';
import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import TextField from '@mui/material/TextField';
import { useState } from 'react';
import { defaultIconName } from './iconRule';
import { IconPicker } from './IconPicker';
import { submittedName } from './newWorkspace';

interface NewWorkspaceFormProps {
  /** Creates the workspace; a rejection keeps the form as it is. */
  onSubmit: (name: string, icon: string) => Promise<unknown>;
  onCancel: () => void;
}

/** Icon, name, submit and cancel in one row; used by the sidebar's add pop-over and the settings page. */
export function NewWorkspaceForm({ onSubmit, onCancel }: NewWorkspaceFormProps) {
  const [name, setName] = useState('');
  const [icon, setIcon] = useState(defaultIconName);

  const submit = async () => {
    const trimmed = submittedName(name);
    if (trimmed === null) return;
    try {
      await onSubmit(trimmed, icon);
    } catch {
      return; // The caller's failure leaves what was typed, with no message.
    }
    setName('');
    setIcon(defaultIconName);
  };
  const cancel = () => {
    setName('');
    setIcon(defaultIconName);
    onCancel();
  };

  return (
    <Box sx={{ display: 'flex', alignItems: 'center', gap: 1, p: 1, bgcolor: 'background.default' }}>
      <IconPicker selectedIcon={icon} onChange={setIcon} />
      <TextField
        size="small"
        autoFocus
        value={name}
        placeholder="Workspace name"
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            void submit();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            cancel();
          }
        }}
        slotProps={{ htmlInput: { 'aria-label': 'Workspace name' } }}
        sx={{ flex: 1, minWidth: 0 }}
      />
      <IconButton size="small" aria-label="Create workspace" onClick={() => void submit()}>
        <CheckIcon sx={{ fontSize: 18, color: 'primary.main' }} />
      </IconButton>
      <IconButton size="small" aria-label="Cancel" onClick={cancel}>
        <CloseIcon sx={{ fontSize: 18, color: 'text.secondary' }} />
      </IconButton>
    </Box>
  );
}
