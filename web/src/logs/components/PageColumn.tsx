import Box from '@mui/material/Box';
import type { ReactNode, Ref } from 'react';
import { isTextField } from '@/lib/textField';
import type { LogColumn } from '@/logs/utils/columns';
import { ColumnMenu } from './ColumnMenu';

interface PageColumnProps {
  /** The page column element, inside which the facet drawer opens. */
  columnRef: Ref<HTMLDivElement>;
  /** Whether the list follows its end, for the page's readers outside React (tests, benchmarks). */
  follows: boolean;
  header: ReactNode;
  bar: ReactNode;
  chips: ReactNode;
  /** The table, or the text that stands in its place. */
  body: ReactNode;
  pill: ReactNode;
  drawer: ReactNode;
  columns: LogColumn[];
  onColumnsChange(columns: LogColumn[]): void;
  /** Ctrl+A (or Cmd+A) outside a text field. */
  onSelectAll(): void;
}

/** The filter page's column: the slots above the table, the column menu beside the bar, the pill over it. */
export function PageColumn(props: PageColumnProps) {
  const { columnRef, follows, header, bar, chips, body, pill, drawer, columns, onColumnsChange, onSelectAll } = props;
  return (
    <Box
      ref={columnRef}
      tabIndex={0}
      data-testid="filter-page"
      data-following={follows}
      onKeyDown={(event) => {
        // In a text field the key selects the field's text, as everywhere else.
        if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a' && !isTextField(event.target)) {
          event.preventDefault();
          onSelectAll();
        }
      }}
      sx={{
        flex: 1,
        minHeight: 0,
        display: 'flex',
        flexDirection: 'column',
        position: 'relative',
        overflow: 'hidden',
        bgcolor: 'background.default',
        outline: 'none',
      }}
    >
      {header}
      <Box sx={{ display: 'flex', alignItems: 'center', minWidth: 0 }}>
        <Box sx={{ flex: 1, minWidth: 0 }}>{bar}</Box>
        <ColumnMenu columns={columns} onChange={onColumnsChange} />
      </Box>
      {chips}
      {body}
      {pill}
      {drawer}
    </Box>
  );
}
