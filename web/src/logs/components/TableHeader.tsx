import Box from '@mui/material/Box';
import Checkbox from '@mui/material/Checkbox';
import { memo, type RefObject } from 'react';
import { tableMinWidth, type LogColumn } from '@/logs/utils/columns';
import { cell, logTableClass } from './tableStyles';

export interface HeaderCheckbox {
  checked: boolean;
  indeterminate: boolean;
  onChange(): void;
}

/** The column widths, the same for the header table and the rows' table. */
export const Columns = memo(function Columns({ columns }: { columns: readonly LogColumn[] }) {
  return (
    <colgroup>
      {columns.map((column) => (
        <col key={column.id} style={{ width: column.width }} />
      ))}
    </colgroup>
  );
});

// Above the scroller, not stuck inside it: WebKit paints a sticky table header a frame behind a fast
// scroll, so rows showed above it while the list followed a stream. It changes with the columns, the
// selection and the scrollbar's width, never with a batch of rows.
export const TableHeader = memo(function TableHeader({
  columns,
  header,
  gutter,
  boxRef,
}: {
  columns: readonly LogColumn[];
  header: HeaderCheckbox;
  gutter: number;
  boxRef: RefObject<HTMLDivElement | null>;
}) {
  return (
    <Box ref={boxRef} sx={{ flex: 'none', pr: `${gutter}px`, bgcolor: 'background.default', overflow: 'hidden' }}>
      <table className={logTableClass} aria-label="Log columns" style={{ minWidth: tableMinWidth(columns) }}>
        <Columns columns={columns} />
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column.id} style={{ width: column.width }}>
                {column.id === 'select' ? (
                  <Checkbox
                    size="small"
                    checked={header.checked}
                    indeterminate={header.indeterminate}
                    onChange={header.onChange}
                    className={cell.check}
                    slotProps={{ input: { 'aria-label': 'Select all logs' } }}
                  />
                ) : column.id === 'expand' || column.id === 'level' ? null : (
                  column.label
                )}
              </th>
            ))}
          </tr>
        </thead>
      </table>
    </Box>
  );
});
