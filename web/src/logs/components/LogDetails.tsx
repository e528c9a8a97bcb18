import Box from '@mui/material/Box';
import Chip from '@mui/material/Chip';
import Typography from '@mui/material/Typography';
import type { LogEntry } from '@/lib/backend/records';
import { JsonTree } from '@/lib/jsonTree/JsonTree';
import { holdsValue } from '@/logs/utils/listItems';
import { tagChipText } from './LogRowCells';

interface MetaItem {
  label: string;
  value: string;
  mono?: boolean;
}

export function metaItems(log: LogEntry): MetaItem[] {
  const items: MetaItem[] = [];
  if (log.appName != null) {
    const version = log.appVersion != null ? `v${log.appVersion}` : '';
    items.push({ label: 'App', value: `${log.appName} ${version}` });
  }
  if (log.env != null) items.push({ label: 'Env', value: log.env });
  if (log.userId != null) items.push({ label: 'User', value: log.userId, mono: true });
  if (log.sessionId != null) items.push({ label: 'Session', value: log.sessionId, mono: true });
  return items;
}

/** The details under an expanded row: context, tags and the record's metadata. */
export function LogDetails({ log }: { log: LogEntry }) {
  const tags = Object.entries(log.tags ?? {});
  const meta = metaItems(log);
  return (
    <Box sx={{ p: 1.5, display: 'flex', flexDirection: 'column', gap: 1 }}>
      {holdsValue(log.context) && (
        <Box>
          <Typography variant="caption" component="div" sx={{ fontWeight: 600, mb: 0.5 }}>
            Context
          </Typography>
          <Box
            className="selectable"
            sx={{ border: 1, borderColor: 'divider', borderRadius: 1, maxHeight: 200, overflow: 'auto', p: 1 }}
          >
            {/* The root and its direct children open; deeper levels collapsed. */}
            <JsonTree value={log.context} collapseAfterDepth={2} showSizes aria-label="Context" />
          </Box>
        </Box>
      )}
      {tags.length > 0 && (
        <Box>
          <Typography variant="caption" component="div" sx={{ fontWeight: 600, mb: 0.5 }}>
            Tags
          </Typography>
          <Box sx={{ display: 'flex', flexWrap: 'wrap', gap: 0.5 }}>
            {tags.map(([key, value]) => (
              <Chip key={key} size="small" variant="outlined" label={tagChipText(key, value)} />
            ))}
          </Box>
        </Box>
      )}
      {meta.length > 0 && (
        <Box sx={{ display: 'flex', flexWrap: 'wrap', gap: 2 }}>
          {meta.map((item) => (
            <Box key={item.label}>
              <Typography variant="caption" component="div" color="text.secondary">
                {item.label}
              </Typography>
              <Typography variant="body2" sx={item.mono ? { fontFamily: 'monospace' } : undefined}>
                {item.value}
              </Typography>
            </Box>
          ))}
        </Box>
      )}
    </Box>
  );
}
