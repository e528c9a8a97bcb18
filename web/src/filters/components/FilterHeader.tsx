import Check from '@mui/icons-material/Check';
import Close from '@mui/icons-material/Close';
import ContentCopy from '@mui/icons-material/ContentCopy';
import DeleteOutlineOutlined from '@mui/icons-material/DeleteOutlineOutlined';
import Edit from '@mui/icons-material/Edit';
import MoreVert from '@mui/icons-material/MoreVert';
import Pause from '@mui/icons-material/Pause';
import PlayArrow from '@mui/icons-material/PlayArrow';
import Save from '@mui/icons-material/Save';
import Box from '@mui/material/Box';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import ListItemIcon from '@mui/material/ListItemIcon';
import ListItemText from '@mui/material/ListItemText';
import Menu from '@mui/material/Menu';
import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import { useQueryClient } from '@tanstack/react-query';
import { useNavigate } from '@tanstack/react-router';
import { useEffect, useRef, useState, type MouseEvent } from 'react';
import { dropFailure } from '@/lib/backend/failures';
import type { Filter } from '@/lib/backend/records';
import { deleteFilterAndPickNext, duplicateFilter } from '@/lib/filters/commands';
import { useRename } from '@/filters/hooks/useRename';

export interface FilterHeaderProps {
  filter: Filter;
  projectId: string;
  isAllLogsFilter?: boolean;
  hasUnsavedChanges?: boolean;
  onSave: () => void;
  paused?: boolean;
  onTogglePause: () => void;
  /** The route's `edit` search parameter: open with the name being edited. */
  startEditing?: boolean;
}

// Pressing a button beside the field must not blur it first: the blur would commit before a cancel.
const keepFocus = (e: MouseEvent) => e.preventDefault();

/** The filter's name with rename in place, the live-tail toggle, Save, and Duplicate/Delete. */
export function FilterHeader({
  filter,
  projectId,
  isAllLogsFilter = false,
  hasUnsavedChanges = false,
  onSave,
  paused = false,
  onTogglePause,
  startEditing,
}: FilterHeaderProps) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const [menuAnchor, setMenuAnchor] = useState<HTMLElement | null>(null);
  const { rename, begin, edit, commit, cancel } = useRename(client, filter);
  const editing = rename !== null;
  const field = useRef<HTMLInputElement | null>(null);

  const openFilter = (filterId: string) =>
    void navigate({ to: '/project/$projectId/$filterId', params: { projectId, filterId }, search: {} });

  useEffect(() => {
    if (!startEditing || isAllLogsFilter) return;
    begin();
    void navigate({
      to: '/project/$projectId/$filterId',
      params: { projectId, filterId: filter.id },
      search: {},
      replace: true,
    });
    // Only the arrival with `edit` starts editing; the address then no longer holds it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [startEditing, isAllLogsFilter]);

  useEffect(() => {
    if (editing) field.current?.select();
  }, [editing]);

  const runFromMenu = (action: () => Promise<unknown>) => {
    setMenuAnchor(null);
    void dropFailure(action(), 'each action shows its own failure');
  };

  return (
    <Box
      component="header"
      sx={{
        display: 'flex',
        alignItems: 'center',
        gap: 1,
        px: 2,
        py: 0.5,
        minHeight: 48,
        borderBottom: 1,
        borderColor: 'divider',
      }}
    >
      {rename !== null ? (
        <Box sx={{ display: 'flex', alignItems: 'center', gap: 0.5 }}>
          <TextField
            size="small"
            value={rename.text}
            inputRef={field}
            autoFocus
            onChange={(e) => edit(e.target.value)}
            onBlur={commit}
            onKeyDown={(e) => {
              if (e.key === 'Enter') commit();
              else if (e.key === 'Escape') cancel();
            }}
            slotProps={{ htmlInput: { 'aria-label': 'Filter name' } }}
            sx={{ maxWidth: 300 }}
          />
          <IconButton size="small" color="primary" aria-label="Save name" onMouseDown={keepFocus} onClick={commit}>
            <Check fontSize="small" />
          </IconButton>
          <IconButton size="small" aria-label="Cancel rename" onMouseDown={keepFocus} onClick={cancel}>
            <Close fontSize="small" />
          </IconButton>
        </Box>
      ) : (
        <Box sx={{ display: 'flex', alignItems: 'center', gap: 0.5, minWidth: 0 }}>
          <Typography variant="subtitle1" component="h1" noWrap sx={{ fontWeight: 600 }}>
            {filter.name}
          </Typography>
          {!isAllLogsFilter && (
            <IconButton size="small" aria-label="Rename filter" onClick={begin} sx={{ color: 'text.secondary' }}>
              <Edit fontSize="small" />
            </IconButton>
          )}
        </Box>
      )}
      <Box sx={{ flex: 1 }} />
      <Divider orientation="vertical" flexItem />
      <Tooltip title={paused ? 'Resume streaming' : 'Pause streaming'}>
        <IconButton
          size="small"
          aria-label={paused ? 'Resume streaming' : 'Pause streaming'}
          onClick={onTogglePause}
          sx={{ color: paused ? 'warning.main' : 'primary.main' }}
        >
          {paused ? <Pause fontSize="small" /> : <PlayArrow fontSize="small" />}
        </IconButton>
      </Tooltip>
      <Divider orientation="vertical" flexItem />
      {!isAllLogsFilter && (
        <>
          <IconButton
            size="small"
            color="primary"
            aria-label="Save filter"
            disabled={!hasUnsavedChanges}
            onClick={onSave}
          >
            <Save fontSize="small" />
          </IconButton>
          <IconButton
            size="small"
            aria-label="Filter actions"
            aria-haspopup="menu"
            aria-expanded={menuAnchor !== null}
            onClick={(e) => setMenuAnchor(e.currentTarget)}
            sx={{ color: 'text.secondary' }}
          >
            <MoreVert fontSize="small" />
          </IconButton>
          <Menu
            anchorEl={menuAnchor}
            open={menuAnchor !== null}
            onClose={() => setMenuAnchor(null)}
            anchorOrigin={{ vertical: 'bottom', horizontal: 'right' }}
            transformOrigin={{ vertical: 'top', horizontal: 'right' }}
          >
            <MenuItem onClick={() => runFromMenu(() => duplicateFilter(client, filter).then((id) => openFilter(id)))}>
              <ListItemIcon>
                <ContentCopy fontSize="small" />
              </ListItemIcon>
              <ListItemText>Duplicate Filter</ListItemText>
            </MenuItem>
            <Divider />
            <MenuItem
              onClick={() =>
                runFromMenu(async () => {
                  const next = await deleteFilterAndPickNext(client, filter);
                  if (next !== null) openFilter(next);
                  else void navigate({ to: '/project/$projectId', params: { projectId } });
                })
              }
              sx={{ color: 'error.main' }}
            >
              <ListItemIcon sx={{ color: 'error.main' }}>
                <DeleteOutlineOutlined fontSize="small" />
              </ListItemIcon>
              <ListItemText>Delete Filter</ListItemText>
            </MenuItem>
          </Menu>
        </>
      )}
    </Box>
  );
}
