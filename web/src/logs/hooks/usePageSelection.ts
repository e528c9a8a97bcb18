import { useEffect } from 'react';
import { useAppState } from '@/lib/store/context';
import type { InterfaceStore } from '@/lib/store/store';

/**
 * The window's selection follows the filter page: the menu actions act on the filter it shows, and rows
 * selected under another configuration are let go. `configChange` is new at every edit of the configuration.
 */
export function usePageSelection(store: InterfaceStore, projectId: string, filterId: string, configChange: unknown) {
  // Set again whenever something else cleared it (the restore selects the stored workspace after the page
  // was first shown).
  const selectedHere = useAppState((s) => s.selectedProjectId === projectId && s.selectedFilterId === filterId);
  useEffect(() => {
    if (!selectedHere) store.setState({ selectedProjectId: projectId, selectedFilterId: filterId });
  }, [store, projectId, filterId, selectedHere]);

  // A switch of filter or project always counts, even between two equal configurations.
  useEffect(() => store.getState().clearSelection(), [store, configChange, projectId, filterId]);
}
