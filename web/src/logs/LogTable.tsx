import Box from '@mui/material/Box';
import Checkbox from '@mui/material/Checkbox';
import { forwardRef, type ComponentPropsWithoutRef, type MouseEvent, type Ref } from 'react';
import { TableVirtuoso, type ItemProps, type TableComponents, type TableVirtuosoHandle } from 'react-virtuoso';
import type { LogEntry } from '@/lib/backend/records';
import { tableMinWidth, type LogColumn } from './columns';
import type { ListItem } from './listItems';
import { LogDetails } from './LogDetails';
import { LogRowCells, type RowHandlers } from './LogRowCells';
import { cell, logTableClass, logTableStyles } from './tableStyles';

export interface TableContext {
  columns: readonly LogColumn[];
  selected: ReadonlySet<number>;
  highlighted: ReadonlySet<number>;
  expanded: ReadonlySet<number>;
  handlers: RowHandlers;
  onRowMenu(event: MouseEvent, log: LogEntry): void;
  header: {
    checked: boolean;
    indeterminate: boolean;
    onChange(): void;
  };
}

export interface LogTableProps {
  items: readonly ListItem[];
  firstItemIndex: number;
  following: boolean;
  context: TableContext;
  onTopReached(): void;
  listRef: Ref<TableVirtuosoHandle>;
}

const Scroller = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<'div'>>(function Scroller(props, ref) {
  return <div {...props} ref={ref} data-testid="log-scroller" />;
});

function Table({ context, ...props }: ComponentPropsWithoutRef<'table'> & { context?: TableContext }) {
  // A narrow window scrolls the table sideways rather than squeezing the message out of it.
  const minWidth = context ? tableMinWidth(context.columns) : undefined;
  return <table {...props} className={logTableClass} aria-label="Logs" style={{ ...props.style, minWidth }} />;
}

function TableRow({ item, context, ...props }: ItemProps<ListItem> & { context: TableContext }) {
  const id = item.log.id;
  const isLog = item.type === 'log';
  const onContextMenu = (event: MouseEvent<HTMLTableRowElement>) => {
    // The checkbox and arrow cells keep their own gestures.
    if (isLog && (event.target as Element).closest('[data-col="select"], [data-col="expand"]')) return;
    context.onRowMenu(event, item.log);
  };
  return (
    <tr
      {...props}
      data-log-id={isLog && id !== null ? id : undefined}
      data-details-of={!isLog && id !== null ? id : undefined}
      data-selected={isLog && id !== null && context.selected.has(id) ? '' : undefined}
      data-new={isLog && id !== null && context.highlighted.has(id) ? '' : undefined}
      onContextMenu={onContextMenu}
    />
  );
}

const components: TableComponents<ListItem, TableContext> = { Scroller, Table, TableRow };

function HeaderRow({ context }: { context: TableContext }) {
  return (
    <tr>
      {context.columns.map((column) => (
        <th key={column.id} style={{ width: column.width }}>
          {column.id === 'select' ? (
            <Checkbox
              size="small"
              checked={context.header.checked}
              indeterminate={context.header.indeterminate}
              onChange={context.header.onChange}
              className={cell.check}
              slotProps={{ input: { 'aria-label': 'Select all logs' } }}
            />
          ) : column.id === 'expand' || column.id === 'level' ? null : (
            column.label
          )}
        </th>
      ))}
    </tr>
  );
}

function itemContent(_index: number, item: ListItem, context: TableContext) {
  if (item.type === 'expansion') {
    return (
      <Box
        component="td"
        colSpan={context.columns.length}
        sx={{ bgcolor: 'background.paper', borderBottom: 1, borderColor: 'divider' }}
      >
        <LogDetails log={item.log} />
      </Box>
    );
  }
  const id = item.log.id;
  return (
    <LogRowCells
      log={item.log}
      columns={context.columns}
      selected={id !== null && context.selected.has(id)}
      expanded={id !== null && context.expanded.has(id)}
      handlers={context.handlers}
    />
  );
}

function itemKey(index: number, item: ListItem) {
  return item.log.id === null ? `${item.type}@${index}` : `${item.type}-${item.log.id}`;
}

/** The visible rows under a fixed header; only the rows in view are in the page. */
export function LogTable({ items, firstItemIndex, following, context, onTopReached, listRef }: LogTableProps) {
  return (
    <>
      {logTableStyles}
      <TableVirtuoso<ListItem, TableContext>
        ref={listRef}
        style={{ flex: 1, minHeight: 0 }}
        data={items as ListItem[]}
        context={context}
        components={components}
        firstItemIndex={firstItemIndex}
        initialTopMostItemIndex={{ index: 'LAST', align: 'end' }}
        followOutput={following ? 'smooth' : false}
        startReached={onTopReached}
        computeItemKey={itemKey}
        fixedHeaderContent={() => <HeaderRow context={context} />}
        itemContent={itemContent}
        increaseViewportBy={200}
      />
    </>
  );
}
