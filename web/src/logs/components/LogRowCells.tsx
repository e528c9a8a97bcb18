import KeyboardArrowDown from '@mui/icons-material/KeyboardArrowDown';
import KeyboardArrowRight from '@mui/icons-material/KeyboardArrowRight';
import Chip from '@mui/material/Chip';
import { memo, type MouseEvent } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import type { SelectMode } from '@/lib/store/selection';
import type { LogColumn } from '@/logs/utils/columns';
import { LevelIcon } from './LevelIcon';
import { isExpandable } from '@/logs/utils/listItems';
import { timeOfDayText } from '@/logs/utils/logTime';
import { cell } from './tableStyles';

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
                <RowCheckbox
                  checked={selected}
                  disabled={id === null}
                  onClick={(event) => {
                    event.stopPropagation();
                    if (id !== null) handlers.onSelect(id, selectMode(event));
                  }}
                />
              </td>
            );
          case 'expand':
            return (
              <td key="expand" data-col="expand">
                {toggle && (
                  <span
                    className={cell.expand}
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
                  >
                    {expanded ? <KeyboardArrowDown fontSize="small" /> : <KeyboardArrowRight fontSize="small" />}
                  </span>
                )}
              </td>
            );
          case 'time':
            return (
              <td key="time" className={`${cell.mono} ${cell.time}`}>
                {timeOfDayText(log.timestamp)}
              </td>
            );
          case 'level':
            return (
              <td key="level">
                <LevelIcon level={log.level} />
              </td>
            );
          case 'bucket':
            return (
              <td key="bucket" className={cell.mono}>
                {log.bucket}
              </td>
            );
          case 'message':
            return (
              <td key="message" onClick={toggle} className={toggle ? `${cell.message} ${cell.toggles}` : cell.message}>
                <span className="selectable">{log.message}</span>
              </td>
            );
          case 'tags':
            return (
              <td key="tags" className={cell.tags}>
                <TagChips tags={log.tags} />
              </td>
            );
          case 'user':
            return (
              <td key="user" className={cell.mono}>
                {log.userId ?? ''}
              </td>
            );
          default:
            return <td key={column.id} />;
        }
      })}
    </>
  );
});

// The icons of the header's checkbox, drawn the same.
const blankBox = 'M19 5v14H5V5h14m0-2H5c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2z';
const checkedBox =
  'M19 3H5c-1.11 0-2 .9-2 2v14c0 1.1.89 2 2 2h14c1.11 0 2-.9 2-2V5c0-1.1-.89-2-2-2zm-9 14l-5-5 1.41-1.41L10 14.17l7.59-7.59L19 8l-9 9z';

// A row's checkbox: the header's look (a small checkbox) as plain elements under the table's style sheet.
// Every row that scrolls into view mounts one; the component's button base, ripple and styles cost more
// than the rest of the row.
function RowCheckbox({
  checked,
  disabled,
  onClick,
}: {
  checked: boolean;
  disabled: boolean;
  onClick(event: MouseEvent): void;
}) {
  return (
    <span className={cell.rowCheck} data-checked={checked || undefined} data-disabled={disabled || undefined}>
      <input
        type="checkbox"
        aria-label="Select log"
        checked={checked}
        disabled={disabled}
        onClick={onClick}
        onChange={() => {}}
      />
      <svg viewBox="0 0 24 24" aria-hidden="true" focusable="false">
        <path d={checked ? checkedBox : blankBox} />
      </svg>
    </span>
  );
}

// On one line; chips that do not fit give up the end of their text, never their edge, so "+n" stays in view.
function TagChips({ tags }: { tags: LogEntry['tags'] }) {
  const entries = Object.entries(tags ?? {});
  if (entries.length === 0) return null;
  return (
    <div className={cell.tagChips}>
      {entries.slice(0, 2).map(([key, value]) => (
        <Chip key={key} size="small" variant="outlined" label={tagChipText(key, value)} className={cell.chip} />
      ))}
      {entries.length > 2 && (
        <Chip size="small" variant="outlined" label={`+${entries.length - 2}`} className={cell.moreChip} />
      )}
    </div>
  );
}
