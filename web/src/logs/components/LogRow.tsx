import Box from '@mui/material/Box';
import { memo, type MouseEvent, type Ref } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import type { LogColumn } from '@/logs/utils/columns';
import { itemKey } from '@/logs/utils/itemLayout';
import type { ListItem } from '@/logs/utils/listItems';
import { LogDetails } from './LogDetails';
import { LogRowCells, type RowHandlers } from './LogRowCells';

interface LogRowProps {
  item: ListItem;
  columns: readonly LogColumn[];
  selected: boolean;
  expanded: boolean;
  /** The new-row tint's step, 0 when the row is not new. */
  tint: number;
  handlers: RowHandlers;
  onRowMenu(event: MouseEvent, log: LogEntry): void;
  /** Given to a details row, whose height the list measures. */
  measure: Ref<HTMLTableRowElement>;
}

// One item of the list: a log row, or the details under an expanded one. Redrawn only when what it shows
// changes: a live step leaves the rows already in view alone, and a tint step redraws only the tinted rows.
export const LogRow = memo(function LogRow({
  item,
  columns,
  selected,
  expanded,
  tint,
  handlers,
  onRowMenu,
  measure,
}: LogRowProps) {
  const id = item.log.id;
  if (item.type === 'expansion') {
    return (
      <tr
        ref={measure}
        data-key={itemKey(item)}
        data-details-of={id ?? undefined}
        onContextMenu={(event) => onRowMenu(event, item.log)}
      >
        <Box
          component="td"
          colSpan={columns.length}
          sx={{ bgcolor: 'background.paper', borderBottom: 1, borderColor: 'divider' }}
        >
          <LogDetails log={item.log} />
        </Box>
      </tr>
    );
  }
  const onContextMenu = (event: MouseEvent<HTMLTableRowElement>) => {
    // The checkbox and arrow cells keep their own gestures.
    if ((event.target as Element).closest('[data-col="select"], [data-col="expand"]')) return;
    onRowMenu(event, item.log);
  };
  return (
    <tr
      data-log-id={id ?? undefined}
      data-selected={selected ? '' : undefined}
      data-new={tint || undefined}
      onContextMenu={onContextMenu}
    >
      <LogRowCells log={item.log} columns={columns} selected={selected} expanded={expanded} handlers={handlers} />
    </tr>
  );
});
