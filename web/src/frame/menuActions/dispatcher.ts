import type { QueryClient } from '@tanstack/react-query';
import { invoke } from '@/lib/backend/commands';
import { dropFailure } from '@/lib/backend/failures';
import type { Filter, FilterConfig, LogEntry } from '@/lib/backend/records';
import { runMutation } from '@/lib/query/catalog';
import { saveFilterChanges } from '@/lib/query/filterSave';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceStore } from '@/lib/store/store';
import { projectSettingsSection } from '@/lib/windows';
import { selectedLogsJson } from './copySelected';
import { useDialogFlags } from './dialogFlags';
import { toggleLevel } from '@/lib/filterEdits/levelToggle';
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

/** The selected filter's unsaved configuration, else its saved one from the loaded list, else none. */
function effectiveConfig(ctx: MenuActionContext, projectId: string | null, filterId: string): FilterConfig | null {
  const filters = projectId ? (ctx.queryClient.getQueryData<Filter[]>(queryKeys.filterList(projectId)) ?? []) : [];
  return ctx.store.getState().getEffectiveFilterConfig(filterId, projectId ? { [projectId]: filters } : {});
}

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

async function newFilter(ctx: MenuActionContext, projectId: string): Promise<void> {
  const created = await runMutation(ctx.queryClient, 'createFilter', {
    projectId,
    parentId: null,
    filterType: 'filter',
    name: 'New Filter',
  });
  ctx.navigateToFilter(projectId, created.id);
}

async function duplicateFilter(ctx: MenuActionContext, projectId: string, filterId: string): Promise<void> {
  const config = effectiveConfig(ctx, projectId, filterId);
  const created = await runMutation(ctx.queryClient, 'createFilter', {
    projectId,
    parentId: null,
    filterType: 'filter',
    name: 'Filter Copy',
    ...(config ? { filterConfig: config } : {}),
  });
  ctx.navigateToFilter(projectId, created.id);
}

async function copySelected(ctx: MenuActionContext, projectId: string, filterId: string): Promise<void> {
  const config = effectiveConfig(ctx, projectId, filterId) ?? {};
  const data = ctx.queryClient.getQueryData<{ pages: LogEntry[][] }>(queryKeys.rows(projectId, config));
  const selected = ctx.store.getState().selectedLogIds;
  await ctx.writeClipboard(selectedLogsJson(data?.pages ?? [], selected));
}

/** Runs the action of one application-menu item id in this window; unknown ids are ignored. */
export function dispatchMenuAction(ctx: MenuActionContext, id: string): void {
  const state = ctx.store.getState();
  const { selectedProjectId: projectId, selectedFilterId: filterId } = state;
  const flags = useDialogFlags.getState();

  const level = Object.hasOwn(levelActions, id) ? levelActions[id] : undefined;
  if (level !== undefined) {
    if (filterId === null) return;
    state.setUnsavedFilterChanges(filterId, toggleLevel(effectiveConfig(ctx, projectId, filterId), level));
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
      if (projectId !== null) void dropFailure(newFilter(ctx, projectId), 'without a new filter nothing opens');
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
        void dropFailure(duplicateFilter(ctx, projectId, filterId), 'without a copy nothing opens');
      return;
    case 'clear-filters':
      if (filterId !== null) state.setUnsavedFilterChanges(filterId, {});
      return;
    case 'export-logs':
      flags.setExportDialogOpen(true);
      return;
    case 'copy-selected':
      if (state.selectedLogIds.size > 0 && projectId !== null && filterId !== null) {
        void dropFailure(copySelected(ctx, projectId, filterId), 'a refused copy leaves the clipboard as it was');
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
