import Box from '@mui/material/Box';
import Dialog from '@mui/material/Dialog';
import List from '@mui/material/List';
import ListItemButton from '@mui/material/ListItemButton';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { useNavigate } from '@tanstack/react-router';
import { useEffect, useMemo, useRef, useState } from 'react';
import { projectListQuery, workspaceListQuery } from '@/lib/query/catalog';
import { useCachedFilterLists } from '@/sidebar/hooks/useCachedFilterLists';
import {
  buildOptions,
  matchOptions,
  moveHighlight,
  optionsContent,
  type SwitcherOption,
} from '@/sidebar/utils/switcher';

interface DialogProps {
  open: boolean;
  onClose: () => void;
}

const optionKey = (o: SwitcherOption) => `${o.kind}:${o.projectId}:${o.filterId ?? ''}`;

function SwitcherBody({ onClose }: { onClose: () => void }) {
  const navigate = useNavigate();
  const projects = useQuery(projectListQuery()).data;
  const workspaces = useQuery(workspaceListQuery()).data;
  const cachedFilters = useCachedFilterLists();
  const [text, setText] = useState('');
  const [highlight, setHighlight] = useState(0);
  const listRef = useRef<HTMLUListElement>(null);

  // Built again whenever a list it reads changes, cached filter lists included.
  const options = useMemo(
    () => buildOptions(projects ?? [], workspaces ?? [], cachedFilters),
    [projects, workspaces, cachedFilters],
  );
  const matches = useMemo(() => matchOptions(options, text), [options, text]);
  // The highlight goes back to the first option only when the list itself changes: a cached filter list
  // that reloads unchanged rebuilds the options, but it leaves them as they were.
  const listContent = useMemo(() => optionsContent(matches), [matches]);
  useEffect(() => setHighlight(0), [listContent]);
  useEffect(() => {
    listRef.current?.querySelector(`[data-index="${highlight}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [highlight]);

  const choose = (option: SwitcherOption | undefined) => {
    if (!option) return;
    onClose();
    if (option.filterId !== undefined) {
      void navigate({
        to: '/project/$projectId/$filterId',
        params: { projectId: option.projectId, filterId: option.filterId },
        search: {},
      });
    } else {
      void navigate({ to: '/project/$projectId', params: { projectId: option.projectId }, search: {} });
    }
  };

  return (
    <>
      <TextField
        autoFocus
        fullWidth
        value={text}
        placeholder="Search projects and filters..."
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            choose(matches[highlight]);
            return;
          }
          const next = moveHighlight(highlight, event.key, matches.length);
          if (next === undefined) return;
          event.preventDefault();
          setHighlight(next);
        }}
        slotProps={{
          htmlInput: {
            role: 'combobox',
            'aria-label': 'Search projects and filters',
            'aria-expanded': true,
            'aria-controls': 'quick-switcher-options',
            'aria-activedescendant': matches.length > 0 ? `quick-switcher-option-${highlight}` : undefined,
          },
        }}
        sx={{ '& .MuiOutlinedInput-root': { borderRadius: 0 } }}
      />
      <List
        ref={listRef}
        id="quick-switcher-options"
        role="listbox"
        dense
        disablePadding
        sx={{ maxHeight: 300, overflowY: 'auto' }}
      >
        {matches.length === 0 ? (
          <Typography variant="body2" sx={{ px: 2, py: 1.5, color: 'text.secondary' }}>
            No options
          </Typography>
        ) : (
          matches.map((option, index) => (
            <ListItemButton
              key={optionKey(option)}
              id={`quick-switcher-option-${index}`}
              role="option"
              aria-selected={index === highlight}
              data-index={index}
              selected={index === highlight}
              onMouseMove={() => setHighlight(index)}
              onClick={() => choose(option)}
              sx={{ gap: 2, justifyContent: 'space-between' }}
            >
              <Typography variant="body2" noWrap sx={{ minWidth: 0 }}>
                {option.label}
              </Typography>
              <Typography variant="caption" noWrap sx={{ color: 'text.secondary', flexShrink: 0, maxWidth: '50%' }}>
                {option.secondary}
              </Typography>
            </ListItemButton>
          ))
        )}
      </List>
    </>
  );
}

/** Jumps to any project or cached filter by part of its name. Escape closes it, as a click outside does. */
export function QuickSwitcher({ open, onClose }: DialogProps) {
  return (
    <Dialog
      open={open}
      onClose={onClose}
      fullWidth
      maxWidth={false}
      aria-label="Quick switcher"
      slotProps={{
        paper: { sx: { maxWidth: 600, width: 'calc(100% - 64px)', position: 'absolute', top: '15%', m: 0 } },
      }}
    >
      {/* Mounted only while open, so that every opening starts with an empty field. */}
      {open && (
        <Box>
          <SwitcherBody onClose={onClose} />
        </Box>
      )}
    </Dialog>
  );
}
