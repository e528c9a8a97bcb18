import type { QueryClient } from '@tanstack/react-query';
import { invoke } from '@/lib/backend/commands';
import { dropFailure } from '@/lib/backend/failures';
import { createNewFilter, duplicateEditedFilter } from '@/lib/filters/commands';
import { editedFilterConfig } from '@/lib/filters/effectiveConfig';
import { toggleLevel } from '@/lib/filters/levelToggle';
import { saveFilterChanges } from '@/lib/filters/save';
import { queryKeys } from '@/lib/query/keys';
import { selectedFilterRows } from '@/lib/rows/filterRows';
import type { InterfaceStore } from '@/lib/store/store';
import { projectSettingsSection } from '@/lib/windows';
import { selectedLogsJson } from './copySelected';
import { useDialogFlags } from '@/frame/store/dialogFlags';
import { appliedZoom, applyZoom, nextZoom, zoomText, type ZoomAction } from './zoom';

export const zoomPreferenceKey = 'zoom_level';

/** What the menu actions act on: one window's own state, cache, history and windows. */
export interface MenuActionContext {
  store: InterfaceStore;
  queryClient: QueryClient;
  navigateToFilter(projectId: string, filterId: string): void;
  back(): void;
  forward(): void;
  openSettingsWindow(section?: string): void;
  openDocs(): void;
  writeClipboard(text: string): Promise<void>;
}

const levelActions: Readonly<Record<string, string>> = {
  'level-info': 'info',
  'level-debug': 'debug',
  'level-warn': 'warn',
  'level-error': 'error',
  'level-fatal': 'fatal',
};

export function applyStoredZoom(stored: string | null): void {
  if (stored) applyZoom(stored);
}

function zoom(action: ZoomAction): void {
  const factor = nextZoom(appliedZoom(), action);
  const text = zoomText(factor);
  applyZoom(text);
  void dropFailure(
    invoke('set_app_preference', { key: zoomPreferenceKey, value: text }),
    'the zoom holds in this window even when it is not stored',
  );
}

/** The selected rows of the open filter that are still loaded. */
async function copySelected(ctx: MenuActionContext): Promise<void> {
  const state = ctx.store.getState();
  const rows = selectedFilterRows(ctx.queryClient, state);
  await ctx.writeClipboard(selectedLogsJson(rows?.pages ?? [], state.selectedLogIds));
}

/** Runs the action of one application-menu item id in this window; unknown ids are ignored. */
export function dispatchMenuAction(ctx: MenuActionContext, id: string): void {
  const state = ctx.store.getState();
  const { selectedProjectId: projectId, selectedFilterId: filterId } = state;
  const flags = useDialogFlags.getState();

  const level = Object.hasOwn(levelActions, id) ? levelActions[id] : undefined;
  if (level !== undefined) {
    if (filterId === null) return;
    const config = editedFilterConfig(ctx.queryClient, state, projectId, filterId);
    state.setUnsavedFilterChanges(filterId, toggleLevel(config, level));
    return;
  }

  switch (id) {
    case 'toggle-sidebar':
      state.toggleSidebar();
      return;
    case 'zoom-in':
    case 'zoom-out':
    case 'zoom-reset':
      zoom(id);
      return;
    case 'refresh-logs':
      void ctx.queryClient.invalidateQueries({ queryKey: queryKeys.logs });
      return;
    case 'quick-switch':
      flags.setCommandPaletteOpen(true);
      return;
    case 'nav-back':
      ctx.back();
      return;
    case 'nav-forward':
      ctx.forward();
      return;
    case 'new-filter':
      if (projectId !== null)
        void dropFailure(
          createNewFilter(ctx.queryClient, projectId).then((id) => ctx.navigateToFilter(projectId, id)),
          'without a new filter nothing opens',
        );
      return;
    case 'save-filter':
      if (filterId !== null)
        void dropFailure(
          saveFilterChanges(ctx.queryClient, ctx.store, filterId),
          'a failed save leaves the edit unsaved',
        );
      return;
    case 'duplicate-filter':
      if (projectId !== null && filterId !== null)
        void dropFailure(
          duplicateEditedFilter(ctx.queryClient, state, projectId, filterId).then((id) =>
            ctx.navigateToFilter(projectId, id),
          ),
          'without a copy nothing opens',
        );
      return;
    case 'clear-filters':
      if (filterId !== null) state.setUnsavedFilterChanges(filterId, {});
      return;
    case 'export-logs':
      flags.setExportDialogOpen(true);
      return;
    case 'copy-selected':
      if (state.selectedLogIds.size > 0 && projectId !== null && filterId !== null) {
        void dropFailure(copySelected(ctx), 'a refused copy leaves the clipboard as it was');
      }
      return;
    case 'pause-resume':
      state.togglePause();
      return;
    case 'scroll-top':
      state.logListHandle?.scrollToFirst();
      return;
    case 'scroll-bottom':
      state.logListHandle?.scrollToLast();
      return;
    case 'data-management':
      ctx.openSettingsWindow(projectId !== null ? projectSettingsSection(projectId) : 'data');
      return;
    case 'open-docs':
      ctx.openDocs();
      return;
    case 'show-shortcuts':
      flags.setShortcutsDialogOpen(true);
      return;
  }
}
