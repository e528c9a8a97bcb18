import ViewColumn from '@mui/icons-material/ViewColumn';
import Box from '@mui/material/Box';
import Checkbox from '@mui/material/Checkbox';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import List from '@mui/material/List';
import ListItem from '@mui/material/ListItem';
import ListItemButton from '@mui/material/ListItemButton';
import ListItemIcon from '@mui/material/ListItemIcon';
import ListItemText from '@mui/material/ListItemText';
import Popover from '@mui/material/Popover';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import { memo, useState } from 'react';
import type { LogColumn } from '@/logs/utils/columns';

interface ColumnMenuProps {
  columns: readonly LogColumn[];
  onChange(columns: LogColumn[]): void;
}

// Drawn again only when the columns change, not with every batch of rows the page renders.
export const ColumnMenu = memo(function ColumnMenu({ columns, onChange }: ColumnMenuProps) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const visible = columns.filter((c) => c.visible).length;
  return (
    <>
      <Tooltip title="Columns">
        <IconButton size="small" aria-label="Columns" onClick={(e) => setAnchor(e.currentTarget)} sx={{ mx: 0.5 }}>
          <ViewColumn fontSize="small" />
        </IconButton>
      </Tooltip>
      <Popover
        open={anchor !== null}
        anchorEl={anchor}
        onClose={() => setAnchor(null)}
        anchorOrigin={{ vertical: 'bottom', horizontal: 'right' }}
        transformOrigin={{ vertical: 'top', horizontal: 'right' }}
      >
        <Box sx={{ px: 2, py: 1, display: 'flex', gap: 1, alignItems: 'baseline' }}>
          <Typography variant="subtitle2">Columns</Typography>
          <Typography variant="caption" color="text.secondary">
            {visible} visible
          </Typography>
        </Box>
        <Divider />
        <List dense aria-label="Columns">
          {columns.map((column) => (
            <ListItem key={column.id} disablePadding>
              <ListItemButton
                dense
                onClick={() => onChange(columns.map((c) => (c.id === column.id ? { ...c, visible: !c.visible } : c)))}
              >
                <ListItemIcon sx={{ minWidth: 32 }}>
                  <Checkbox
                    size="small"
                    edge="start"
                    checked={column.visible}
                    tabIndex={-1}
                    disableRipple
                    sx={{ p: 0.25 }}
                    slotProps={{ input: { 'aria-label': column.label || 'Select' } }}
                  />
                </ListItemIcon>
                <ListItemText primary={column.label} />
              </ListItemButton>
            </ListItem>
          ))}
        </List>
      </Popover>
    </>
  );
});
