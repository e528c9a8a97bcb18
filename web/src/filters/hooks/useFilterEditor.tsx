import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useNavigate } from '@tanstack/react-router';
import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import { dropFailure } from '@/lib/backend/failures';
import type { FilterConfig, TimeRange } from '@/lib/backend/records';
import { createNewFilter } from '@/lib/filters/commands';
import {
  withBucketIds,
  withMessageSearch,
  withoutTagValue,
  withoutTimeRange,
  withPreset,
  withTagValues,
} from '@/lib/filters/edits';
import { effectiveFilterConfig } from '@/lib/filters/effectiveConfig';
import { selectedLevels, toggleLevel } from '@/lib/filters/levelToggle';
import { useFilterPage } from '@/lib/filters/pageContext';
import { saveFilterChanges } from '@/lib/filters/save';
import { useQueryConfig } from '@/lib/filters/searchPause';
import { bucketListQuery, filterListQuery, tagValuesQuery } from '@/lib/query/catalog';
import { bucketLogCountsQuery } from '@/lib/query/counts';
import { queryKeys } from '@/lib/query/keys';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';
import { isSystemFilter } from '@/lib/system-tags';
import { ActiveChips } from '@/filters/components/ActiveChips';
import { FacetDrawer } from '@/filters/components/FacetDrawer';
import { FilterBar } from '@/filters/components/FilterBar';
import { FilterHeader, type FilterHeaderProps } from '@/filters/components/FilterHeader';
import { levelCountsOf, selectedBucketIdsOf, selectedTagsOf, tagGroupsOf } from '@/filters/utils/criteria';

export interface FilterEditorSlots {
  header: ReactNode;
  bar: ReactNode;
  chips: ReactNode;
  drawer: ReactNode;
}

interface Options {
  projectId: string;
  filterId: string;
  startEditing?: boolean;
}

/**
 * The filter page's editing pieces for one filter: header, bar, chips and facet drawer, all reading the
 * effective configuration and handing every edit to one apply step. Null while the filter is not in the
 * project's list.
 */
export function useFilterEditor({ projectId, filterId, startEditing }: Options): FilterEditorSlots | null {
  const client = useQueryClient();
  const store = useInterfaceStoreApi();
  const navigate = useNavigate();
  const filters = useQuery(filterListQuery(projectId)).data;
  const buckets = useQuery(bucketListQuery(projectId)).data;
  const bucketCounts = useQuery(bucketLogCountsQuery(projectId)).data;
  const tagValues = useQuery(tagValuesQuery(projectId)).data;
  const unsaved = useAppState((s) => s.unsavedFilterChanges[filterId]);
  const hasUnsaved = useAppState((s) => Object.hasOwn(s.unsavedFilterChanges, filterId));
  const filter = filters?.find((f) => f.id === filterId);
  // The saved configuration is read from the list this hook renders from, the edit from the store.
  const config = useMemo(
    () => effectiveFilterConfig(client, store.getState(), projectId, filterId),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [client, store, projectId, filterId, filters, unsaved, hasUnsaved],
  );
  const queryConfig = useQueryConfig(`${projectId}\n${filterId}`, config);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const creating = useRef(false);
  // The search text typed on "All Logs" after the key that started the new filter.
  const typedWhileCreating = useRef<string | null>(null);
  const isAllLogs = filter !== undefined && isSystemFilter(filter);

  // Every edit ends here. "All Logs" is never edited in place: its first edit becomes a new filter, and
  // other edits made while that filter is being created are dropped. Keys are not: what was typed meanwhile
  // becomes the new filter's unsaved search before it opens.
  const apply = useCallback(
    (next: FilterConfig) => {
      if (!isAllLogs) {
        store.getState().setUnsavedFilterChanges(filterId, next);
        return;
      }
      if (creating.current) return;
      creating.current = true;
      typedWhileCreating.current = null;
      void dropFailure(
        createNewFilter(client, projectId, next).then(async (createdId) => {
          // Opened once the project's list holds it: before, the page would show its loading text while the
          // list reloads, and the search field with its focus would go, and the keys typed next with it.
          await client.refetchQueries(
            { queryKey: queryKeys.filterList(projectId), exact: true },
            { cancelRefetch: false },
          );
          const typed = typedWhileCreating.current;
          if (typed !== null) store.getState().setUnsavedFilterChanges(createdId, withMessageSearch(next, typed));
          void navigate({
            to: '/project/$projectId/$filterId',
            params: { projectId, filterId: createdId },
            search: {},
          });
        }),
        'without a new filter the edit is not applied, and nothing opens',
      ).finally(() => {
        creating.current = false;
        typedWhileCreating.current = null;
      });
    },
    [client, store, navigate, projectId, filterId, isAllLogs],
  );

  const tagGroups = useMemo(() => tagGroupsOf(tagValues), [tagValues]);
  const selectedTags = useMemo(() => selectedTagsOf(config), [config]);
  const levelCounts = useMemo(() => levelCountsOf(tagValues), [tagValues]);
  const bucketList = useMemo(() => buckets ?? [], [buckets]);
  // Edits start from the configuration as it is in the store, not as this render saw it.
  const edit = (change: (current: FilterConfig) => FilterConfig | null) => {
    const next = change(effectiveFilterConfig(client, store.getState(), projectId, filterId));
    if (next !== null) apply(next);
  };

  if (filter === undefined) return null;
  return {
    header: (
      <PageFilterHeader
        filter={filter}
        projectId={projectId}
        isAllLogsFilter={isAllLogs}
        hasUnsavedChanges={hasUnsaved}
        onSave={() =>
          void dropFailure(saveFilterChanges(client, store, filterId), 'a failed save leaves the edit unsaved')
        }
        startEditing={startEditing}
      />
    ),
    bar: (
      <FilterBar
        filterId={filterId}
        selectedLevels={selectedLevels(config)}
        messageSearch={config.messageSearch ?? ''}
        onToggleLevel={(level) => edit((c) => toggleLevel(c, level))}
        onMessageSearchChange={(text) => {
          if (isAllLogs && creating.current) typedWhileCreating.current = text;
          else edit((c) => withMessageSearch(c, text));
        }}
        projectId={projectId}
        countConfig={queryConfig}
        levelCounts={levelCounts}
        buckets={bucketList}
        bucketCounts={bucketCounts ?? {}}
        selectedBucketIds={selectedBucketIdsOf(config, bucketList)}
        onBucketChange={(ids) => edit((c) => withBucketIds(c, ids))}
        tagGroups={tagGroups}
        timeRange={config.timeRange}
        onTimeRangeChange={(range?: TimeRange) =>
          edit((c) => (range?.preset !== undefined ? withPreset(c, range.preset) : withoutTimeRange(c)))
        }
        onOpenFacets={() => setDrawerOpen(true)}
      />
    ),
    chips: (
      <ActiveChips
        selectedTags={selectedTags}
        timeRange={config.timeRange}
        onRemoveTag={(key, value) => edit((c) => withoutTagValue(c, key, value))}
        onClearTimeRange={() => edit(withoutTimeRange)}
      />
    ),
    drawer: (
      <FacetDrawer
        open={drawerOpen}
        onClose={() => setDrawerOpen(false)}
        tagGroups={tagGroups}
        selectedTags={selectedTags}
        onTagChange={(key, values) => edit((c) => withTagValues(c, key, values))}
      />
    ),
  };
}

// The live-tail toggle belongs to the page the header is placed in.
function PageFilterHeader(props: Omit<FilterHeaderProps, 'paused' | 'onTogglePause'>) {
  const { onTogglePause } = useFilterPage();
  const paused = useAppState((s) => s.follow.paused);
  return <FilterHeader {...props} paused={paused} onTogglePause={onTogglePause} />;
}
