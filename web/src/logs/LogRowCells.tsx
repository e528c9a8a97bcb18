import KeyboardArrowDown from '@mui/icons-material/KeyboardArrowDown';
import KeyboardArrowRight from '@mui/icons-material/KeyboardArrowRight';
import Box from '@mui/material/Box';
import Checkbox from '@mui/material/Checkbox';
import Chip from '@mui/material/Chip';
import { memo, type MouseEvent } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import type { SelectMode } from '@/lib/store/selection';
import { timeCellFont, type LogColumn } from './columns';
import { LevelIcon } from './LevelIcon';
import { isExpandable } from './listItems';
import { timeOfDayText } from './logTime';

export interface RowHandlers {
  onSelect(id: number, mode: SelectMode): void;
  onToggleExpand(id: number): void;
}

interface LogRowCellsProps {
  log: LogEntry;
  columns: readonly LogColumn[];
  selected: boolean;
  expanded: boolean;
  handlers: RowHandlers;
}

const mono = { fontFamily: 'monospace', fontSize: 12, color: 'text.secondary' } as const;
const oneLine = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' } as const;

function selectMode(event: MouseEvent): SelectMode {
  if (event.shiftKey) return 'range';
  if (event.metaKey || event.ctrlKey) return 'toggle';
  return 'single';
}

export function tagChipText(key: string, value: string): string {
  return `${key}: ${value}`;
}

// One row's cells; redrawn only when its record, its expanded or selected state, the columns or the
// handlers change.
export const LogRowCells = memo(function LogRowCells({ log, columns, selected, expanded, handlers }: LogRowCellsProps) {
  const expandable = isExpandable(log);
  const id = log.id;
  const toggle = expandable && id !== null ? () => handlers.onToggleExpand(id) : undefined;
  return (
    <>
      {columns.map((column) => {
        switch (column.id) {
          case 'select':
            return (
              <td key="select" data-col="select">
                <Checkbox
                  size="small"
                  checked={selected}
                  disabled={id === null}
                  onClick={(event) => {
                    event.stopPropagation();
                    if (id !== null) handlers.onSelect(id, selectMode(event));
                  }}
                  onChange={() => {}}
                  sx={{ p: 0.25 }}
                  slotProps={{ input: { 'aria-label': 'Select log' } }}
                />
              </td>
            );
          case 'expand':
            return (
              <td key="expand" data-col="expand">
                {toggle && (
                  <Box
                    component="span"
                    role="button"
                    tabIndex={0}
                    aria-label={expanded ? 'Collapse details' : 'Expand details'}
                    aria-expanded={expanded}
                    onClick={toggle}
                    onKeyDown={(e) => {
                      if (e.key === 'Enter' || e.key === ' ') {
                        e.preventDefault();
                        toggle();
                      }
                    }}
                    sx={{ cursor: 'pointer', display: 'flex', alignItems: 'center' }}
                  >
                    {expanded ? <KeyboardArrowDown fontSize="small" /> : <KeyboardArrowRight fontSize="small" />}
                  </Box>
                )}
              </td>
            );
          case 'time':
            return (
              <Box
                component="td"
                key="time"
                sx={{ ...mono, ...oneLine, fontFamily: timeCellFont.family, fontSize: timeCellFont.size }}
              >
                {timeOfDayText(log.timestamp)}
              </Box>
            );
          case 'level':
            return (
              <td key="level">
                <LevelIcon level={log.level} />
              </td>
            );
          case 'bucket':
            return (
              <Box component="td" key="bucket" sx={{ ...mono, ...oneLine }}>
                {log.bucket}
              </Box>
            );
          case 'message':
            return (
              <Box
                component="td"
                key="message"
                onClick={toggle}
                sx={{ ...oneLine, cursor: toggle ? 'pointer' : undefined }}
              >
                <span className="selectable">{log.message}</span>
              </Box>
            );
          case 'tags':
            return (
              <Box component="td" key="tags" sx={{ overflow: 'hidden' }}>
                <TagChips tags={log.tags} />
              </Box>
            );
          case 'user':
            return (
              <Box component="td" key="user" sx={{ ...mono, ...oneLine }}>
                {log.userId ?? ''}
              </Box>
            );
          default:
            return <td key={column.id} />;
        }
      })}
    </>
  );
});

// On one line; chips that do not fit give up the end of their text, never their edge, so "+n" stays in view.
function TagChips({ tags }: { tags: LogEntry['tags'] }) {
  const entries = Object.entries(tags ?? {});
  if (entries.length === 0) return null;
  return (
    <Box sx={{ display: 'flex', gap: 0.5, minWidth: 0 }}>
      {entries.slice(0, 2).map(([key, value]) => (
        <Chip
          key={key}
          size="small"
          variant="outlined"
          label={tagChipText(key, value)}
          sx={{ height: 20, minWidth: 0, flexShrink: 1 }}
        />
      ))}
      {entries.length > 2 && (
        <Chip size="small" variant="outlined" label={`+${entries.length - 2}`} sx={{ height: 20, flexShrink: 0 }} />
      )}
    </Box>
  );
}
