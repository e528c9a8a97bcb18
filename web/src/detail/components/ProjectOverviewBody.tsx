import FilterListIcon from '@mui/icons-material/FilterList';
import FolderIcon from '@mui/icons-material/Folder';
import InboxIcon from '@mui/icons-material/Inbox';
import LocalOfferIcon from '@mui/icons-material/LocalOffer';
import StorageIcon from '@mui/icons-material/Storage';
import Box from '@mui/material/Box';
import Chip from '@mui/material/Chip';
import Divider from '@mui/material/Divider';
import List from '@mui/material/List';
import ListItem from '@mui/material/ListItem';
import ListItemIcon from '@mui/material/ListItemIcon';
import ListItemText from '@mui/material/ListItemText';
import Paper from '@mui/material/Paper';
import Typography from '@mui/material/Typography';
import type { ReactNode } from 'react';
import type { Bucket, BucketLogCounts, Filter, Project, TagValues } from '@/lib/backend/records';
import { ListItemLink } from '@/lib/ListItemLink';
import { formatStoredDate } from '@/lib/storedTime';
import {
  customTags,
  filterCount,
  filtersPanel,
  tagValueChips,
  totalLogs,
  type CustomTagSummary,
} from '@/detail/utils/overviewModel';

export interface ProjectOverviewBodyProps {
  project: Project;
  filters: Filter[];
  buckets: Bucket[];
  bucketLogCounts: BucketLogCounts;
  tagValues: TagValues;
}

export function ProjectOverviewBody({
  project,
  filters,
  buckets,
  bucketLogCounts,
  tagValues,
}: ProjectOverviewBodyProps) {
  const tags = customTags(tagValues);
  return (
    <Box sx={{ height: '100%', overflowY: 'auto', p: 3 }}>
      <Typography variant="h5" component="h1" sx={{ fontWeight: 600 }}>
        {project.name}
      </Typography>
      <Typography sx={{ color: 'text.secondary', mb: 3 }}>
        {`Created ${formatStoredDate(project.createdAt)}`}
      </Typography>

      <Box sx={{ display: 'grid', gridTemplateColumns: 'repeat(4, minmax(0, 1fr))', gap: 2, mb: 3 }}>
        <StatCard label="Total Logs" icon={<InboxIcon fontSize="small" color="primary" />}>
          {totalLogs(bucketLogCounts).toLocaleString()}
        </StatCard>
        <StatCard label="Buckets" icon={<StorageIcon fontSize="small" sx={{ color: 'text.secondary' }} />}>
          {String(buckets.length)}
        </StatCard>
        <StatCard label="Filters" icon={<FilterListIcon fontSize="small" sx={{ color: 'text.secondary' }} />}>
          {String(filterCount(filters))}
        </StatCard>
        <StatCard label="Custom Tags" icon={<LocalOfferIcon fontSize="small" sx={{ color: 'text.secondary' }} />}>
          {String(tags.length)}
        </StatCard>
      </Box>

      <Box sx={{ display: 'grid', gridTemplateColumns: 'repeat(3, minmax(0, 1fr))', gap: 2, alignItems: 'start' }}>
        <Panel title="Filters">
          <FiltersList projectId={project.id} filters={filters} />
        </Panel>
        <Panel title="Custom Tags" caption="Tags discovered from logs (excludes system tags)">
          <CustomTagsList tags={tags} />
        </Panel>
        <Panel title="Buckets">
          <BucketsList buckets={buckets} />
        </Panel>
      </Box>
    </Box>
  );
}

function StatCard({ label, icon, children }: { label: string; icon: ReactNode; children: ReactNode }) {
  return (
    <Paper variant="outlined" component="section" aria-label={label} sx={{ p: 2, minWidth: 0 }}>
      <Box sx={{ display: 'flex', alignItems: 'center', gap: 1 }}>
        {icon}
        <Typography sx={{ color: 'text.secondary' }} noWrap>
          {label}
        </Typography>
      </Box>
      <Typography variant="h5" component="p" sx={{ fontWeight: 600, mt: 1 }} data-stat={label}>
        {children}
      </Typography>
    </Paper>
  );
}

function Panel({ title, caption, children }: { title: string; caption?: string; children: ReactNode }) {
  return (
    <Paper variant="outlined" component="section" aria-label={title} sx={{ minWidth: 0 }}>
      <Box sx={{ px: 2, py: 1.5 }}>
        <Typography variant="subtitle2" component="h2" sx={{ fontWeight: 600 }}>
          {title}
        </Typography>
        {caption && (
          <Typography variant="caption" sx={{ color: 'text.secondary' }}>
            {caption}
          </Typography>
        )}
      </Box>
      <Divider />
      {children}
    </Paper>
  );
}

function EmptyText({ children }: { children: string }) {
  return <Typography sx={{ color: 'text.secondary', p: 2 }}>{children}</Typography>;
}

function FiltersList({ projectId, filters }: { projectId: string; filters: Filter[] }) {
  const { roots, folders } = filtersPanel(filters);
  if (roots.length === 0 && folders.length === 0)
    return <EmptyText>No filters yet. Create one from the sidebar.</EmptyText>;
  const row = (filter: Filter, indent: boolean) => (
    <ListItemLink
      key={filter.id}
      to="/project/$projectId/$filterId"
      params={{ projectId, filterId: filter.id }}
      search={{}}
      sx={indent ? { pl: 5 } : undefined}
    >
      <ListItemIcon sx={{ minWidth: 28 }}>
        <FilterListIcon fontSize="small" />
      </ListItemIcon>
      <ListItemText primary={filter.name} />
    </ListItemLink>
  );
  return (
    <List dense aria-label="Filters">
      {roots.map((filter) => row(filter, false))}
      {folders.map(({ folder, filters: inFolder }) => [
        <ListItem key={folder.id} data-folder={folder.id}>
          <ListItemIcon sx={{ minWidth: 28 }}>
            <FolderIcon fontSize="small" sx={{ color: 'text.secondary' }} />
          </ListItemIcon>
          <ListItemText primary={folder.name} slotProps={{ primary: { sx: { fontWeight: 500 } } }} />
        </ListItem>,
        ...inFolder.map((filter) => row(filter, true)),
      ])}
    </List>
  );
}

function CustomTagsList({ tags }: { tags: CustomTagSummary[] }) {
  if (tags.length === 0) return <EmptyText>No custom tags found in logs.</EmptyText>;
  return (
    <Box sx={{ p: 2, display: 'flex', flexDirection: 'column', gap: 2 }}>
      {tags.map((tag) => {
        const { shown, more } = tagValueChips(tag.values);
        return (
          <Box key={tag.key} data-tag-key={tag.key}>
            <Box sx={{ display: 'flex', alignItems: 'center', gap: 1, mb: 0.75, minWidth: 0 }}>
              <Typography sx={{ fontWeight: 600, overflowWrap: 'anywhere' }}>{tag.key}</Typography>
              <Chip size="small" label={`${tag.count} logs`} />
            </Box>
            <Box sx={{ display: 'flex', flexWrap: 'wrap', gap: 0.5 }}>
              {shown.map((value) => (
                <Chip key={value} size="small" variant="outlined" label={value} data-tag-value="" />
              ))}
              {more > 0 && <Chip size="small" label={`+${more} more`} sx={{ bgcolor: 'action.hover' }} />}
            </Box>
          </Box>
        );
      })}
    </Box>
  );
}

function BucketsList({ buckets }: { buckets: Bucket[] }) {
  if (buckets.length === 0) return <EmptyText>No buckets yet. Logs will create buckets automatically.</EmptyText>;
  return (
    <List dense aria-label="Buckets">
      {buckets.map((bucket) => (
        <ListItem key={bucket.id} data-bucket={bucket.id}>
          <ListItemIcon sx={{ minWidth: 28 }}>
            <StorageIcon fontSize="small" sx={{ color: 'text.secondary' }} />
          </ListItemIcon>
          <ListItemText
            primary={bucket.name}
            secondary={`Created ${formatStoredDate(bucket.createdAt)}`}
            slotProps={{ secondary: { variant: 'caption' } }}
          />
        </ListItem>
      ))}
    </List>
  );
}
