import Box from '@mui/material/Box';
import Chip from '@mui/material/Chip';
import CircularProgress from '@mui/material/CircularProgress';
import Paper from '@mui/material/Paper';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import type { Theme } from '@mui/material/styles';
import type { ReactNode } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import { JsonTree } from '@/lib/jsonTree/JsonTree';
import { monospaceFont } from '@/lib/theme/fonts';
import { levelColor } from '@/lib/theme/levelColors';
import { formatInspectorTime } from '@/detail/utils/inspectorTime';
import { hasContext, hasTags, metadataRows } from '@/detail/utils/metadata';
import { useLogOnce } from '@/detail/hooks/useLogOnce';

// One stored record, read once when the window opens. Nothing here is selectable: the context's copy
// actions are the way to take text out of the window.

export function LogInspector({ logId }: { logId: number }) {
  const { log, loading, error } = useLogOnce(logId);
  if (loading)
    return (
      <Centered>
        <CircularProgress size={24} aria-label="Loading log" />
      </Centered>
    );
  if (error !== null)
    return (
      <Centered>
        <Typography role="alert" sx={{ color: 'error.main' }}>{`Failed to load log: ${error}`}</Typography>
      </Centered>
    );
  if (!log)
    return (
      <Centered>
        <Typography sx={{ color: 'text.secondary' }}>Log not found</Typography>
      </Centered>
    );
  return <LogRecord log={log} />;
}

function Centered({ children }: { children: ReactNode }) {
  return (
    <Box sx={{ height: '100%', display: 'flex', alignItems: 'center', justifyContent: 'center', p: 2.5 }}>
      {children}
    </Box>
  );
}

// The light scheme's grey-50 tint; in the dark scheme that tint would carry near-white text, so the
// surface there is the paper colour.
const surfaceSx = (theme: Theme) => ({
  p: 1.5,
  bgcolor: theme.palette.mode === 'dark' ? theme.palette.background.paper : theme.palette.grey[50],
});

const smallChipSx = { fontSize: 11 } as const;

function LogRecord({ log }: { log: LogEntry }) {
  const metadata = metadataRows(log);
  return (
    <Box component="article" sx={{ height: '100%', overflowY: 'auto', bgcolor: 'background.default' }}>
      <Stack spacing={2.5} sx={{ p: 2.5 }}>
        <Box sx={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 1.5 }}>
          <Chip
            size="small"
            variant="outlined"
            label={log.level.toUpperCase()}
            data-testid="level-chip"
            sx={(theme) => {
              const color = levelColor(theme, log.level);
              return { ...smallChipSx, fontWeight: 700, color, borderColor: color };
            }}
          />
          <Typography component="span" sx={{ fontFamily: monospaceFont, color: 'text.secondary' }}>
            {formatInspectorTime(log.timestamp)}
          </Typography>
          <Chip size="small" variant="outlined" label={log.bucket} sx={smallChipSx} />
          <Typography component="span" sx={{ color: 'text.secondary' }}>
            {log.projectId}
          </Typography>
        </Box>

        <Section title="Message">
          <Paper variant="outlined" sx={surfaceSx}>
            <Typography
              component="pre"
              sx={{ m: 0, fontFamily: monospaceFont, whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}
            >
              {log.message}
            </Typography>
          </Paper>
        </Section>

        {hasContext(log.context) && (
          <Section title="Context">
            <Paper variant="outlined" sx={surfaceSx}>
              <JsonTree value={log.context} collapseAfterDepth={3} showSizes copyable aria-label="Context" />
            </Paper>
          </Section>
        )}

        {hasTags(log.tags) && (
          <Section title="Tags">
            <Box sx={{ display: 'flex', flexWrap: 'wrap', gap: 1 }}>
              {Object.entries(log.tags).map(([key, value]) => (
                <Chip key={key} size="small" variant="outlined" label={`${key}: ${value}`} />
              ))}
            </Box>
          </Section>
        )}

        {metadata.length > 0 && (
          <Section title="Metadata">
            <Box sx={{ display: 'flex', flexWrap: 'wrap', gap: 3 }}>
              {metadata.map((row) => (
                <Box key={row.label} data-metadata={row.label} sx={{ minWidth: 0 }}>
                  <Typography variant="caption" component="div" sx={{ color: 'text.secondary' }}>
                    {row.label}
                  </Typography>
                  <Typography sx={{ fontFamily: monospaceFont, overflowWrap: 'anywhere', minHeight: '1.5em' }}>
                    {row.value}
                  </Typography>
                </Box>
              ))}
            </Box>
          </Section>
        )}
      </Stack>
    </Box>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Box component="section" aria-label={title}>
      <Typography variant="subtitle2" component="h2" sx={{ fontWeight: 600, mb: 1 }}>
        {title}
      </Typography>
      {children}
    </Box>
  );
}
