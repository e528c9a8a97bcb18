import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import Popover from '@mui/material/Popover';
import { useState } from 'react';
import { pickerButtonIconName } from './iconRule';
import { pickerIcons } from './pickerIcons';
import { IconByName } from './WorkspaceIcon';

interface IconPickerProps {
  selectedIcon: string | null;
  onChange: (name: string) => void;
  disabled?: boolean;
}

/** A button showing the chosen icon that opens a grid of the icons a workspace can be given. */
export function IconPicker({ selectedIcon, onChange, disabled = false }: IconPickerProps) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const close = () => setAnchor(null);

  return (
    <>
      <IconButton
        size="small"
        aria-label="Choose icon"
        aria-haspopup="dialog"
        disabled={disabled}
        onClick={(event) => setAnchor(event.currentTarget)}
        sx={{ color: 'text.secondary', bgcolor: 'action.hover', borderRadius: 1 }}
      >
        <IconByName name={pickerButtonIconName(selectedIcon)} size={18} />
      </IconButton>
      <Popover
        open={anchor !== null}
        anchorEl={anchor}
        onClose={close}
        anchorOrigin={{ vertical: 'bottom', horizontal: 'left' }}
        transformOrigin={{ vertical: 'top', horizontal: 'left' }}
        slotProps={{
          paper: {
            'aria-label': 'Icons',
            sx: { p: 1.5, maxWidth: 300, bgcolor: 'background.paper', border: 1, borderColor: 'divider' },
          },
        }}
      >
        <Box sx={{ display: 'grid', gridTemplateColumns: 'repeat(6, 1fr)', gap: 0.5 }}>
          {pickerIcons.map(([name, Icon]) => {
            const selected = name === selectedIcon;
            return (
              <IconButton
                key={name}
                size="small"
                aria-label={name}
                aria-pressed={selected}
                onClick={() => {
                  onChange(name);
                  close();
                }}
                sx={{
                  color: selected ? 'primary.main' : 'text.secondary',
                  bgcolor: selected ? 'action.selected' : 'transparent',
                  borderRadius: 1,
                  '&:hover': { bgcolor: 'action.hover' },
                }}
              >
                <Icon sx={{ fontSize: 18 }} />
              </IconButton>
            );
          })}
        </Box>
      </Popover>
    </>
  );
}
