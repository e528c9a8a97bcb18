import { useQuery } from '@tanstack/react-query';
import { useMemo, useState, type ReactNode } from 'react';
import type { Filter } from '@/lib/backend/records';
import { FilterPageContext, type FilterPageContextValue } from '@/lib/filters/pageContext';
import { filterListQuery } from '@/lib/query/catalog';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';
import { CenteredText } from './CenteredText';
import { startColumns, type LogColumn } from '@/logs/utils/columns';
import { LogTable } from './LogTable';
import { NewLogsPill } from './NewLogsPill';
import { PageColumn } from './PageColumn';
import { loadingFilterText, loadingLogsText, noLogsText } from '@/logs/utils/texts';
import { useFilterRows } from '@/logs/hooks/useFilterRows';
import { useListItems } from '@/logs/hooks/useListItems';
import { useOlderPages } from '@/logs/hooks/useOlderPages';
import { usePageSelection } from '@/logs/hooks/usePageSelection';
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

/**
 * The page of one filter, put together: the window's selection, the rows, the table's state and items, the
 * older pages, and the column that holds them with the slots.
 */
function FilterPageView({ projectId, filterId, header, bar, chips, drawer }: FilterPageProps & { filter: Filter }) {
  const store = useInterfaceStoreApi();
  const [column, setColumn] = useState<HTMLElement | null>(null);
  const [columns, setColumns] = useState<LogColumn[]>(startColumns);
  const follow = useAppState((s) => s.follow);
  const selected = useAppState((s) => s.selectedLogIds);
  const { query, rows, configChange } = useFilterRows(projectId, filterId);
  usePageSelection(store, projectId, filterId, configChange);

  const { visible, heldBack } = rows;
  const shown = !query.isFirstLoading && visible.length > 0;
  const table = useTableState({ projectId, rowKey: query.key, visible, heldBack, shown, follow, selected, store });
  const items = useListItems(rows.filter, visible, table.expanded);
  const { onTopReached, onAtTopChange } = useOlderPages(query, rows.pages, table.firstItemIndex);

  const context = useMemo<FilterPageContextValue>(
    () => ({ onTogglePause: table.onTogglePause, column }),
    [table.onTogglePause, column],
  );
  const visibleColumns = useMemo(() => columns.filter((c) => c.visible), [columns]);
  const { tableContext: makeContext } = table;
  const tableContext = useMemo(() => makeContext(visibleColumns), [makeContext, visibleColumns]);

  let body: ReactNode;
  if (query.isFirstLoading) body = <CenteredText text={loadingLogsText} />;
  else if (!shown) body = <CenteredText text={noLogsText} />;
  else
    body = (
      <LogTable
        key={table.listGeneration}
        listRef={table.listRef}
        items={items}
        follow={follow}
        gestures={table.gestures}
        context={tableContext}
        onTopReached={onTopReached}
        onAtTopChange={onAtTopChange}
      />
    );

  return (
    <FilterPageContext.Provider value={context}>
      <PageColumn
        columnRef={setColumn}
        follows={follow.follows}
        header={header}
        bar={bar}
        chips={chips}
        body={body}
        pill={table.newLogCount > 0 && <NewLogsPill count={table.newLogCount} onClick={table.onPillClick} />}
        drawer={drawer}
        columns={columns}
        onColumnsChange={setColumns}
        onSelectAll={() => store.getState().selectAll(visible)}
      />
    </FilterPageContext.Provider>
  );
}
