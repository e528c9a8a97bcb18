import { hashKey, useQuery, useQueryClient } from '@tanstack/react-query';
import { useMemo, useRef } from 'react';
import type { Bucket } from '@/lib/backend/records';
import { effectiveFilterConfig } from '@/lib/filters/effectiveConfig';
import { useQueryConfig } from '@/lib/filters/searchPause';
import { bucketListQuery } from '@/lib/query/catalog';
import { readFilterRows, type FilterRows } from '@/lib/rows/filterRows';
import { useRowQuery } from '@/lib/rows/rowQuery';
import { rowCriteria, VisibleRowsCache } from '@/lib/rows/visibleRows';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';

const noBuckets: Bucket[] = [];

/**
 * The rows of one filter as its page shows them: the row query of its effective configuration, read through
 * the row model. `configChange` is new at every edit of the configuration and every switch of filter.
 */
export function useFilterRows(projectId: string, filterId: string) {
  const client = useQueryClient();
  const store = useInterfaceStoreApi();
  // Re-render when this filter's unsaved edit changes: it is part of the rows' key.
  const unsaved = useAppState((s) => s.unsavedFilterChanges[filterId]);
  const config = effectiveFilterConfig(client, store.getState(), projectId, filterId);
  const configHash = hashKey([config]);
  const buckets = useQuery(bucketListQuery(projectId)).data ?? noBuckets;

  const filter = useMemo(
    () => new VisibleRowsCache(rowCriteria(config, buckets)),
    // The configuration is compared by its hashed form.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [configHash, buckets],
  );
  // The rows of a search follow once typing pauses; the loaded rows are filtered by every key at once.
  const query = useRowQuery(projectId, useQueryConfig(`${projectId}\n${filterId}`, config));
  const last = useRef<FilterRows | undefined>(undefined);
  // Each pass reads the clock, so a time-range preset is a window that rolls with the live rows.
  const rows = useMemo(() => {
    last.current = readFilterRows(query.data, filter, Date.now(), last.current);
    return last.current;
  }, [query.data, filter]);

  // Every edit is a new object, even one equal to the last; a reload of an equal saved configuration is not.
  return { query, rows, configChange: unsaved ?? configHash };
}
