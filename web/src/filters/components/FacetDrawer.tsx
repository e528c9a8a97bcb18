import Close from '@mui/icons-material/Close';
import Box from '@mui/material/Box';
import Divider from '@mui/material/Divider';
import Drawer from '@mui/material/Drawer';
import IconButton from '@mui/material/IconButton';
import Typography from '@mui/material/Typography';
import { MultiSelect } from '@/lib/MultiSelect';
import type { TagGroup } from '@/filters/utils/criteria';

interface Props {
  open: boolean;
  onClose: () => void;
  tagGroups: readonly TagGroup[];
  selectedTags: readonly [string, readonly string[]][];
  onTagChange: (key: string, values: string[]) => void;
}

// Held inside the filter page, which is its positioning frame: backdrop and panel cover the page only.
const insidePage = { position: 'absolute' } as const;

/** A side panel with one value dropdown per custom tag key; each choice applies at once. */
export function FacetDrawer({ open, onClose, tagGroups, selectedTags, onTagChange }: Props) {
  const chosen = new Map(selectedTags);
  return (
    <Drawer
      anchor="right"
      open={open}
      onClose={onClose}
      ModalProps={{ disablePortal: true, keepMounted: false }}
      sx={insidePage}
      slotProps={{
        backdrop: { sx: insidePage },
        paper: { sx: { ...insidePage, width: 360 }, role: 'dialog', 'aria-label': 'Filters' } as object,
      }}
    >
      <Box sx={{ display: 'flex', alignItems: 'center', px: 2, py: 1 }}>
        <Typography variant="h6" component="h2" sx={{ flex: 1 }}>
          Filters
        </Typography>
        <IconButton size="small" aria-label="Close filters" onClick={onClose}>
          <Close fontSize="small" />
        </IconButton>
      </Box>
      <Divider />
      <Box sx={{ display: 'flex', flexDirection: 'column', gap: 2, p: 2 }}>
        {tagGroups.map((group) => (
          <Box key={group.key} data-tag-key={group.key}>
            <Typography variant="caption" component="div" sx={{ fontWeight: 600, mb: 0.5 }}>
              {group.key}
            </Typography>
            <MultiSelect
              label={group.key}
              emptyText="No values"
              options={group.values.map((value) => ({ id: value, label: value, count: group.counts[value] }))}
              selectedIds={chosen.get(group.key) ?? []}
              onChange={(values) => onTagChange(group.key, values)}
            />
          </Box>
        ))}
      </Box>
    </Drawer>
  );
}
