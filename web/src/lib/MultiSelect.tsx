import KeyboardArrowDown from '@mui/icons-material/KeyboardArrowDown';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Checkbox from '@mui/material/Checkbox';
import Divider from '@mui/material/Divider';
import List from '@mui/material/List';
import ListItemButton from '@mui/material/ListItemButton';
import ListItemIcon from '@mui/material/ListItemIcon';
import ListItemText from '@mui/material/ListItemText';
import Popover from '@mui/material/Popover';
import Typography from '@mui/material/Typography';
import { useId, useState } from 'react';
import { multiSelectCaption, toggledId } from './multiSelectCaption';

export interface MultiSelectOption {
  id: string;
  label: string;
  count?: number;
}

export interface MultiSelectProps {
  /** Names the things chosen: "All {label}", "No {label}", "{n} {label}". */
  label: string;
  options: readonly MultiSelectOption[];
  selectedIds: readonly string[];
  onChange: (ids: string[]) => void;
  emptyText?: string;
}

/** A dropdown of checkable options; every tick is a change at once and the popover stays open. */
export function MultiSelect({ label, options, selectedIds, onChange, emptyText = 'No items' }: MultiSelectProps) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const listId = useId();
  const caption = multiSelectCaption(label, options.length, selectedIds.length, emptyText);
  const allSelected = selectedIds.length === options.length;

  return (
    <>
      <Button
        size="small"
        variant="outlined"
        color="inherit"
        endIcon={<KeyboardArrowDown />}
        aria-haspopup="true"
        aria-expanded={anchor !== null}
        aria-controls={anchor ? listId : undefined}
        onClick={(e) => setAnchor(e.currentTarget)}
        sx={{ minWidth: 100, textTransform: 'none', whiteSpace: 'nowrap', borderColor: 'divider' }}
      >
        {caption}
      </Button>
      <Popover
        open={anchor !== null}
        anchorEl={anchor}
        onClose={() => setAnchor(null)}
        anchorOrigin={{ vertical: 'bottom', horizontal: 'left' }}
        transformOrigin={{ vertical: 'top', horizontal: 'left' }}
        slotProps={{
          paper: { sx: { minWidth: 200, maxWidth: 300, maxHeight: 400, display: 'flex', flexDirection: 'column' } },
        }}
      >
        {options.length === 0 ? (
          <Typography variant="body2" color="text.secondary" sx={{ px: 2, py: 1.5 }}>
            {emptyText}
          </Typography>
        ) : (
          <>
            <List id={listId} dense aria-label={label} sx={{ overflow: 'auto', flex: 1 }}>
              {options.map((option) => {
                const checked = selectedIds.includes(option.id);
                return (
                  <ListItemButton
                    key={option.id}
                    role="menuitemcheckbox"
                    aria-checked={checked}
                    onClick={() => onChange(toggledId(selectedIds, option.id))}
                    sx={{ py: 0 }}
                  >
                    <ListItemIcon sx={{ minWidth: 0 }}>
                      <Checkbox edge="start" size="small" checked={checked} tabIndex={-1} disableRipple />
                    </ListItemIcon>
                    <ListItemText
                      primary={option.label}
                      slotProps={{ primary: { noWrap: true } }}
                      sx={{ minWidth: 0 }}
                    />
                    {option.count !== undefined && (
                      <Typography variant="caption" color="text.disabled" sx={{ ml: 1 }}>
                        {option.count.toLocaleString()}
                      </Typography>
                    )}
                  </ListItemButton>
                );
              })}
            </List>
            <Divider />
            <Box sx={{ display: 'flex', alignItems: 'center', gap: 0.5, px: 1, py: 0.5 }}>
              <Button size="small" disabled={allSelected} onClick={() => onChange(options.map((o) => o.id))}>
                All
              </Button>
              <Button size="small" disabled={selectedIds.length === 0} onClick={() => onChange([])}>
                None
              </Button>
              <Typography variant="caption" color="text.secondary" sx={{ ml: 'auto', pr: 1 }}>
                {`${selectedIds.length}/${options.length}`}
              </Typography>
            </Box>
          </>
        )}
      </Popover>
    </>
  );
}
