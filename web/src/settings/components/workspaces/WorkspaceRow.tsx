import ArrowDownward from '@mui/icons-material/ArrowDownward';
import ArrowUpward from '@mui/icons-material/ArrowUpward';
import Check from '@mui/icons-material/Check';
import Close from '@mui/icons-material/Close';
// The icon set ships the outline glyph of Delete under this name only.
import DeleteOutline from '@mui/icons-material/DeleteOutlineOutlined';
import Edit from '@mui/icons-material/Edit';
import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { useEffect, useRef, useState } from 'react';
import type { Workspace } from '@/lib/backend/records';
import { IconPicker } from '@/lib/workspace/IconPicker';

interface WorkspaceRowProps {
  workspace: Workspace;
  first: boolean;
  last: boolean;
  onRename: (name: string) => void;
  onIcon: (icon: string) => void;
  onMove: (direction: 'up' | 'down') => void;
  onDelete: () => void;
}

export function WorkspaceRow({ workspace, first, last, onRename, onIcon, onMove, onDelete }: WorkspaceRowProps) {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(workspace.name);
  // The draft takes every new stored name, also while editing.
  const [storedName, setStoredName] = useState(workspace.name);
  if (storedName !== workspace.name) {
    setStoredName(workspace.name);
    setDraft(workspace.name);
  }
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (!editing) return;
    field.current?.focus();
    field.current?.select();
  }, [editing]);

  const startEditing = () => {
    setDraft(workspace.name);
    setEditing(true);
  };
  const commit = () => {
    const trimmed = draft.trim();
    if (trimmed !== '' && trimmed !== workspace.name) onRename(trimmed);
    setEditing(false);
  };
  const cancel = () => {
    setDraft(workspace.name);
    setEditing(false);
  };

  const isDefault = workspace.isDefault;
  return (
    <Box
      role="listitem"
      aria-label={workspace.name}
      sx={{
        display: 'flex',
        alignItems: 'center',
        gap: 1,
        p: 1,
        bgcolor: 'background.default',
        borderRadius: 1,
        '&:hover': { bgcolor: 'action.hover' },
      }}
    >
      <IconPicker selectedIcon={workspace.icon} onChange={onIcon} disabled={isDefault} />
      {editing ? (
        <>
          <TextField
            size="small"
            value={draft}
            inputRef={field}
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') commit();
              else if (event.key === 'Escape') cancel();
            }}
            slotProps={{ htmlInput: { 'aria-label': 'Workspace name' } }}
            sx={{ flex: 1, minWidth: 0 }}
          />
          <IconButton size="small" aria-label="Save name" onClick={commit}>
            <Check fontSize="small" sx={{ color: 'primary.main' }} />
          </IconButton>
          <IconButton size="small" aria-label="Cancel rename" onClick={cancel}>
            <Close fontSize="small" />
          </IconButton>
        </>
      ) : (
        <Box sx={{ flex: 1, minWidth: 0, display: 'flex', alignItems: 'center' }}>
          <Typography variant="body2" sx={{ fontWeight: isDefault ? 600 : 400, overflowWrap: 'anywhere' }}>
            {workspace.name}
          </Typography>
          {isDefault ? (
            <Typography variant="body2" sx={{ ml: 1, color: 'text.disabled' }}>
              (Default)
            </Typography>
          ) : (
            <IconButton size="small" aria-label="Rename workspace" onClick={startEditing} sx={{ ml: 0.5 }}>
              <Edit fontSize="small" />
            </IconButton>
          )}
        </Box>
      )}
      <Box sx={{ display: 'flex', gap: 0.5 }}>
        <IconButton size="small" aria-label="Move up" disabled={first} onClick={() => onMove('up')}>
          <ArrowUpward fontSize="small" />
        </IconButton>
        <IconButton size="small" aria-label="Move down" disabled={last} onClick={() => onMove('down')}>
          <ArrowDownward fontSize="small" />
        </IconButton>
        <IconButton
          size="small"
          aria-label="Delete workspace"
          disabled={isDefault}
          onClick={onDelete}
          sx={{ color: 'error.main' }}
        >
          <DeleteOutline fontSize="small" />
        </IconButton>
      </Box>
    </Box>
  );
}
