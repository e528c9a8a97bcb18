import Box from '@mui/material/Box';
import { useQuery } from '@tanstack/react-query';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { Filter } from '@/lib/backend/records';
import { FilterPageContext, type FilterPageContextValue } from '@/lib/filters/pageContext';
import { filterListQuery } from '@/lib/query/catalog';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';
import { isTextField } from '@/lib/textField';
import { CenteredText } from './CenteredText';
import { ColumnMenu } from './ColumnMenu';
import { startColumns, type LogColumn } from '@/logs/utils/columns';
import { nextListItems, type ListItems } from '@/logs/utils/listItems';
import { LogTable } from './LogTable';
import { NewLogsPill } from './NewLogsPill';
import { loadingFilterText, loadingLogsText, noLogsText } from '@/logs/utils/texts';
import { useFilterRows } from '@/logs/hooks/useFilterRows';
import { useTableState } from '@/logs/hooks/useTableState';

export interface FilterPageProps {
  projectId: string;
  filterId: string;
  /** The filter header. */
  header?: ReactNode;
  /** The filter bar; the column menu button follows it on the same row. */
  bar?: ReactNode;
  /** The active filter chips. */
  chips?: ReactNode;
  /** The tag facet drawer; it opens inside the page column. */
  drawer?: ReactNode;
}

/**
 * One saved filter of one project: the slots above the live log table. The slots stay mounted while the rows
 * reload, so that focus and typed text in them survive every edit.
 */
export function FilterPage(props: FilterPageProps) {
  const filters = useQuery(filterListQuery(props.projectId)).data;
  const filter = filters?.find((f) => f.id === props.filterId);
  if (!filter) return <CenteredText text={loadingFilterText} />;
  // Rendered in one place for every filter, so the page state survives switching filters and projects.
  return <FilterPageView {...props} filter={filter} />;
}

function FilterPageView({ projectId, filterId, header, bar, chips, drawer }: FilterPageProps & { filter: Filter }) {
  const store = useInterfaceStoreApi();
  const [column, setColumn] = useState<HTMLElement | null>(null);
  const [columns, setColumns] = useState<LogColumn[]>(startColumns);
  const follow = useAppState((s) => s.follow);
  const selected = useAppState((s) => s.selectedLogIds);
  const { query: rows, rows: filterRows, configChange } = useFilterRows(projectId, filterId);
  const { visible, heldBack, filter: cache } = filterRows;

  // Set again whenever something else cleared it (the restore selects the stored workspace after the page
  // was first shown): the menu actions act on the filter this page shows.
  const selectedHere = useAppState((s) => s.selectedProjectId === projectId && s.selectedFilterId === filterId);
  useEffect(() => {
    if (!selectedHere) store.setState({ selectedProjectId: projectId, selectedFilterId: filterId });
  }, [store, projectId, filterId, selectedHere]);

  // A switch of filter or project always counts, even between two equal configurations.
  useEffect(() => store.getState().clearSelection(), [store, configChange, projectId, filterId]);

  const shown = !rows.isFirstLoading && visible.length > 0;
  const { key: rowKey } = rows;
  const table = useTableState({ projectId, rowKey, visible, heldBack, shown, follow, selected, store });
  const lastItems = useRef<ListItems | null>(null);
  const items = useMemo(() => {
    lastItems.current = nextListItems(lastItems.current, cache, visible, table.expanded);
    return lastItems.current.items;
  }, [cache, visible, table.expanded]);

  const olderRef = useRef(rows);
  olderRef.current = rows;
  const atTop = useRef(false);
  const onTopReached = useMemo(
    () => () => {
      const r = olderRef.current;
      if (!r.isLoadingOlder && r.hasOlderPages) void r.loadOlder();
    },
    [],
  );
  const onAtTopChange = useMemo(() => (top: boolean) => (atTop.current = top), []);
  // The list tells of arriving at the top only when that changes, so a change of the rows while it stays
  // there (a reload, an older page without a visible row) is checked here. Rows put in front move the view
  // down from the top, so those are left to the list.
  const frontIndex = useRef(table.firstItemIndex);
  useEffect(() => {
    const put = table.firstItemIndex !== frontIndex.current;
    frontIndex.current = table.firstItemIndex;
    if (atTop.current && !put) onTopReached();
  }, [filterRows.pages, table.firstItemIndex, onTopReached]);

  const context = useMemo<FilterPageContextValue>(
    () => ({ onTogglePause: table.onTogglePause, column }),
    [table.onTogglePause, column],
  );

  const visibleColumns = useMemo(() => columns.filter((c) => c.visible), [columns]);
  const { tableContext: makeContext } = table;
  const tableContext = useMemo(() => makeContext(visibleColumns), [makeContext, visibleColumns]);

  let body: ReactNode;
  if (rows.isFirstLoading) body = <CenteredText text={loadingLogsText} />;
  else if (!shown) body = <CenteredText text={noLogsText} />;
  else
    body = (
      <LogTable
        key={table.listGeneration}
        listRef={table.listRef}
        items={items}
        firstItemIndex={table.firstItemIndex}
        follow={follow}
        gestures={table.gestures}
        context={tableContext}
        onTopReached={onTopReached}
        onAtTopChange={onAtTopChange}
      />
    );

  return (
    <FilterPageContext.Provider value={context}>
      <Box
        ref={setColumn}
        tabIndex={0}
        data-testid="filter-page"
        data-following={follow.follows}
        onKeyDown={(event) => {
          // In a text field the key selects the field's text, as everywhere else.
          if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a' && !isTextField(event.target)) {
            event.preventDefault();
            store.getState().selectAll(visible);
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
          <ColumnMenu columns={columns} onChange={setColumns} />
        </Box>
        {chips}
        {body}
        {table.newLogCount > 0 && <NewLogsPill count={table.newLogCount} onClick={table.onPillClick} />}
        {drawer}
      </Box>
    </FilterPageContext.Provider>
  );
}
