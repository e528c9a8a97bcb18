import Box from '@mui/material/Box';
import List from '@mui/material/List';
import ListItem from '@mui/material/ListItem';
import ListItemText from '@mui/material/ListItemText';
import Typography from '@mui/material/Typography';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useParams, useSearch } from '@tanstack/react-router';
import { useEffect } from 'react';
import { filteredCountQuery } from '@/lib/query/counts';
import { effectiveFilterConfig } from '@/lib/query/filterConfig';
import { useRowQuery } from '@/logs/rows';
import { filterListQuery } from '@/lib/query/catalog';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';
import { useFilterEditor } from '@/filters/useFilterEditor';

export function FilterView() {
  const { projectId, filterId } = useParams({ from: '/project/$projectId/$filterId' });
  const client = useQueryClient();
  const store = useInterfaceStoreApi();
  const filters = useQuery(filterListQuery(projectId)).data;
  // Re-render when this filter's unsaved edit changes: it is part of the rows' key.
  useAppState((s) => s.unsavedFilterChanges[filterId]);
  const config = effectiveFilterConfig(client, store.getState(), projectId, filterId);

  useEffect(() => {
    store.setState({ selectedProjectId: projectId, selectedFilterId: filterId });
  }, [store, projectId, filterId]);

  const rows = useRowQuery(projectId, config);
  const filteredCount = useQuery(filteredCountQuery(projectId, config)).data ?? 0;
  const name = filters?.find((f) => f.id === filterId)?.name ?? filterId;
  const { edit } = useSearch({ from: '/project/$projectId/$filterId' });
  const editor = useFilterEditor({ projectId, filterId, startEditing: edit });

  return (
    <Box sx={{ position: 'relative', height: '100%', overflow: 'hidden', display: 'flex', flexDirection: 'column' }}>
      {editor ? (
        <>
          {editor.header}
          {editor.bar}
          {editor.chips}
          {editor.drawer}
        </>
      ) : (
        <Typography variant="h6" component="h1">
          {name}
        </Typography>
      )}
      <Typography variant="body2" aria-label="Matching logs" sx={{ display: 'none' }}>
        {filteredCount.toLocaleString()} matching
      </Typography>
      <List sx={{ overflow: 'auto', flex: 1 }} dense aria-label="Logs" aria-busy={rows.isFirstLoading}>
        {rows.rows.map((log, index) => (
          <ListItem key={`${log.id ?? 'x'}-${index}`} data-log-id={log.id ?? undefined}>
            <ListItemText primary={log.message} secondary={`${log.level} · ${log.bucket}`} />
          </ListItem>
        ))}
      </List>
    </Box>
  );
}
