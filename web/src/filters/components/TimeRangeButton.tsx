import AccessTime from '@mui/icons-material/AccessTime';
import Check from '@mui/icons-material/Check';
import Button from '@mui/material/Button';
import Divider from '@mui/material/Divider';
import ListItemIcon from '@mui/material/ListItemIcon';
import ListItemText from '@mui/material/ListItemText';
import Menu from '@mui/material/Menu';
import MenuItem from '@mui/material/MenuItem';
import { useState } from 'react';
import type { TimeRange } from '@/lib/backend/records';
import { timePresets } from '@/lib/filters/timePresets';
import { timeCaption } from '@/filters/utils/criteria';

interface Props {
  timeRange: TimeRange | undefined;
  onTimeRangeChange: (range: TimeRange | undefined) => void;
}

/** The time window: five presets and "All time"; choosing one always counts as a change. */
export function TimeRangeButton({ timeRange, onTimeRangeChange }: Props) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const active = timeRange?.preset !== undefined;
  const choose = (range: TimeRange | undefined) => {
    setAnchor(null);
    onTimeRangeChange(range);
  };
  return (
    <>
      <Button
        size="small"
        variant="outlined"
        startIcon={<AccessTime />}
        aria-haspopup="menu"
        aria-expanded={anchor !== null}
        onClick={(e) => setAnchor(e.currentTarget)}
        sx={{
          textTransform: 'none',
          whiteSpace: 'nowrap',
          color: active ? 'primary.main' : 'text.secondary',
          borderColor: active ? 'primary.main' : 'divider',
        }}
      >
        {timeCaption(timeRange)}
      </Button>
      <Menu anchorEl={anchor} open={anchor !== null} onClose={() => setAnchor(null)}>
        {timePresets.map(({ key: preset, label }) => {
          const selected = timeRange?.preset === preset;
          return (
            <MenuItem key={preset} selected={selected} onClick={() => choose({ preset })}>
              {selected && (
                <ListItemIcon>
                  <Check fontSize="small" />
                </ListItemIcon>
              )}
              {/* An inset label starts where the label behind the check mark does. */}
              <ListItemText inset={!selected}>{label}</ListItemText>
            </MenuItem>
          );
        })}
        <Divider />
        <MenuItem onClick={() => choose(undefined)} sx={{ color: 'text.secondary' }}>
          <ListItemText inset>All time</ListItemText>
        </MenuItem>
      </Menu>
    </>
  );
}
