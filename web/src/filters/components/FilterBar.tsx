import MoreHoriz from '@mui/icons-material/MoreHoriz';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import type { Bucket, FilterConfig, TimeRange } from '@/lib/backend/records';
import { filteredCountQuery } from '@/lib/query/counts';
import { MultiSelect } from '@/lib/MultiSelect';
import type { TagGroup } from '@/filters/utils/criteria';
import { LevelToggles } from './LevelToggles';
import { SearchField } from './SearchField';
import { TimeRangeButton } from './TimeRangeButton';

export interface FilterBarProps {
  /** The open filter, whose criteria the bar shows. */
  filterId: string;
  selectedLevels: readonly string[];
  messageSearch: string;
  onToggleLevel: (level: string) => void;
  onMessageSearchChange: (text: string) => void;
  projectId: string;
  /** The configuration the number of matching logs is counted for. */
  countConfig: FilterConfig;
  levelCounts: Readonly<Record<string, number>>;
  buckets: readonly Bucket[];
  bucketCounts: Readonly<Record<string, number>>;
  selectedBucketIds: readonly string[];
  onBucketChange: (ids: string[]) => void;
  tagGroups: readonly TagGroup[];
  timeRange: TimeRange | undefined;
  onTimeRangeChange: (range: TimeRange | undefined) => void;
  /** Opens the tag facet drawer. */
  onOpenFacets: () => void;
}

// The count changes with every live batch: only this text is drawn again for it, not the bar and the page.
function MatchingLogCount({ projectId, config }: { projectId: string; config: FilterConfig }) {
  const count = useQuery(filteredCountQuery(projectId, config)).data ?? 0;
  return (
    <Typography variant="body2" color="text.secondary" sx={{ whiteSpace: 'nowrap' }} aria-live="polite">
      {`${count.toLocaleString()} logs`}
    </Typography>
  );
}

/** Search, buckets, time window, levels, facets and the number of matching logs, in one row. */
export function FilterBar(props: FilterBarProps) {
  const { buckets, bucketCounts } = props;
  const bucketOptions = useMemo(
    () => buckets.map((b) => ({ id: b.id, label: b.name, count: bucketCounts[b.id] })),
    [buckets, bucketCounts],
  );
  const facetCount = props.tagGroups.length;
  return (
    <Box
      role="toolbar"
      aria-label="Filter"
      sx={{
        display: 'flex',
        alignItems: 'center',
        gap: 2,
        px: 2,
        py: 1,
        flex: 1,
        minWidth: 0,
        bgcolor: 'background.paper',
        borderBottom: 1,
        borderColor: 'divider',
      }}
    >
      <SearchField
        filterId={props.filterId}
        messageSearch={props.messageSearch}
        onMessageSearchChange={props.onMessageSearchChange}
      />
      <MultiSelect
        label="buckets"
        emptyText="No buckets"
        options={bucketOptions}
        selectedIds={props.selectedBucketIds}
        onChange={props.onBucketChange}
      />
      <TimeRangeButton timeRange={props.timeRange} onTimeRangeChange={props.onTimeRangeChange} />
      <LevelToggles
        selectedLevels={props.selectedLevels}
        levelCounts={props.levelCounts}
        onToggleLevel={props.onToggleLevel}
      />
      {facetCount > 0 && (
        <Button
          size="small"
          variant="outlined"
          color="inherit"
          startIcon={<MoreHoriz />}
          aria-label={`Tag filters (${facetCount} keys)`}
          onClick={props.onOpenFacets}
          sx={{ borderColor: 'divider', minWidth: 0 }}
        >
          {`+${facetCount}`}
        </Button>
      )}
      <Box sx={{ flex: 1 }} />
      <MatchingLogCount projectId={props.projectId} config={props.countConfig} />
    </Box>
  );
}
