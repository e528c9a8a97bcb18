import AccessTime from '@mui/icons-material/AccessTime';
import Close from '@mui/icons-material/Close';
import Box from '@mui/material/Box';
import Chip from '@mui/material/Chip';
import Typography from '@mui/material/Typography';
import type { TimeRange } from '@/lib/backend/records';
import { chipsOf } from '@/filters/utils/criteria';

interface Props {
  selectedTags: readonly [string, readonly string[]][];
  onRemoveTag: (key: string, value: string) => void;
  timeRange: TimeRange | undefined;
  onClearTimeRange: () => void;
}

/** The time preset and each chosen tag value as a chip with a delete mark; nothing at all without chips. */
export function ActiveChips({ selectedTags, onRemoveTag, timeRange, onClearTimeRange }: Props) {
  const chips = chipsOf(timeRange, selectedTags);
  if (chips.length === 0) return null;
  return (
    <Box
      role="list"
      aria-label="Active filters"
      sx={{
        display: 'flex',
        flexWrap: 'wrap',
        alignItems: 'center',
        gap: 0.5,
        px: 2,
        py: 0.5,
        bgcolor: 'background.paper',
        borderBottom: 1,
        borderColor: 'divider',
      }}
    >
      <Typography variant="caption" color="text.disabled" sx={{ mr: 0.5 }}>
        Active filters
      </Typography>
      {chips.map((chip) => (
        <Chip
          key={chip.key}
          role="listitem"
          size="small"
          label={chip.label}
          icon={chip.kind === 'time' ? <AccessTime sx={{ fontSize: 14 }} /> : undefined}
          onDelete={chip.kind === 'time' ? onClearTimeRange : () => onRemoveTag(chip.tagKey, chip.value)}
          deleteIcon={<Close aria-hidden={false} aria-label={`Remove ${chip.label}`} role="button" />}
          sx={{
            height: 22,
            fontSize: 11,
            '& .MuiChip-deleteIcon': { fontSize: 14, opacity: 0, transition: 'opacity 0.15s' },
            '&:hover .MuiChip-deleteIcon, & .MuiChip-deleteIcon:focus-visible': { opacity: 1 },
          }}
        />
      ))}
    </Box>
  );
}
