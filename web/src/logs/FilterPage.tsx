import Box from '@mui/material/Box';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import type { Filter } from '@/lib/backend/records';
import { FilterPageContext, type FilterPageContextValue } from '@/lib/filterPage/context';
import { filterListQuery } from '@/lib/query/catalog';
import { effectiveFilterConfig } from '@/lib/query/filterConfig';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';
import { CenteredText } from './CenteredText';
import { useRowQuery } from './rows';
import { loadingFilterText, loadingLogsText, noLogsText } from './texts';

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
  const client = useQueryClient();
  const store = useInterfaceStoreApi();
  const [column, setColumn] = useState<HTMLElement | null>(null);
  // Re-render when this filter's unsaved edit changes: it is part of the rows' key.
  useAppState((s) => s.unsavedFilterChanges[filterId]);
  const isPaused = useAppState((s) => s.isPaused);
  const config = effectiveFilterConfig(client, store.getState(), projectId, filterId);

  useEffect(() => {
    store.setState({ selectedProjectId: projectId, selectedFilterId: filterId });
  }, [store, projectId, filterId]);

  const rows = useRowQuery(projectId, config);
  const context = useMemo<FilterPageContextValue>(
    () => ({ isFollowing: !isPaused, onToggleFollowing: () => store.getState().togglePause(), column }),
    [isPaused, store, column],
  );

  let table: ReactNode;
  if (rows.isFirstLoading) table = <CenteredText text={loadingLogsText} />;
  else if (rows.rows.length === 0) table = <CenteredText text={noLogsText} />;
  else
    table = (
      <Box component="ul" aria-label="Logs" sx={{ flex: 1, minHeight: 0, overflow: 'auto', m: 0, p: 0 }}>
        {rows.rows.map((log, index) => (
          <li key={`${log.id ?? 'x'}-${index}`} data-log-id={log.id ?? undefined}>
            {log.message}
          </li>
        ))}
      </Box>
    );

  return (
    <FilterPageContext.Provider value={context}>
      <Box
        ref={setColumn}
        tabIndex={0}
        data-testid="filter-page"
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
        </Box>
        {chips}
        {table}
        {drawer}
      </Box>
    </FilterPageContext.Provider>
  );
}
