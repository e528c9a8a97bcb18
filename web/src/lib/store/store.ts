import { createStore, type StoreApi } from 'zustand/vanilla';
import type { FilterConfig } from '@/lib/backend/records';
import { initialFollow, withFollow, type FollowState } from './follow';
import { clearSelection, selectAll, selectLog, type RowWithId, type SelectMode } from './selection';

/** What the log table registers so that menu actions can scroll it to its ends. */
export interface LogListHandle {
  scrollToFirst(): void;
  scrollToLast(): void;
}

export interface InterfaceState {
  selectedWorkspaceId: string | null;
  selectedProjectId: string | null;
  selectedFilterId: string | null;
  expandedProjects: ReadonlySet<string>;
  expandedFolders: ReadonlySet<string>;
  sidebarCollapsed: boolean;
  selectedLogIds: ReadonlySet<number>;
  lastClickedLogIndex: number | null;
  /** Whether the log list follows its end, and what stops it. */
  follow: FollowState;
  logListHandle: LogListHandle | null;
  unsavedFilterChanges: Readonly<Record<string, FilterConfig>>;

  toggleSidebar(): void;
  selectLog(logId: number, mode: SelectMode, rows: readonly RowWithId[]): void;
  selectAll(rows: readonly RowWithId[]): void;
  clearSelection(): void;
  togglePause(): void;
  /** The user's gestures took the list away from its end, or brought it back. */
  setAway(away: boolean): void;
  setLogListHandle(handle: LogListHandle | null): void;
  selectWorkspace(workspaceId: string): void;
  toggleProjectExpanded(projectId: string): void;
  toggleFolderExpanded(folderId: string): void;
  setUnsavedFilterChanges(filterId: string, config: FilterConfig): void;
  discardFilterChanges(filterId: string): void;
  hasUnsavedChanges(filterId: string): boolean;
}

export interface StoreDeps {
  /** Stores an app preference without waiting; failures are ignored by the writer. */
  writePreference(key: string, value: string): void;
}

function toggled<T>(set: ReadonlySet<T>, item: T): Set<T> {
  const next = new Set(set);
  if (next.has(item)) next.delete(item);
  else next.add(item);
  return next;
}

export type InterfaceStore = StoreApi<InterfaceState>;

/** One store per window, created empty when the page starts. */
export function createInterfaceStore(deps: StoreDeps): InterfaceStore {
  return createStore<InterfaceState>()((set, get) => ({
    selectedWorkspaceId: null,
    selectedProjectId: null,
    selectedFilterId: null,
    expandedProjects: new Set(),
    expandedFolders: new Set(),
    sidebarCollapsed: false,
    selectedLogIds: new Set(),
    lastClickedLogIndex: null,
    follow: initialFollow,
    logListHandle: null,
    unsavedFilterChanges: {},

    toggleSidebar: () => set((s) => ({ sidebarCollapsed: !s.sidebarCollapsed })),
    selectLog: (logId, mode, rows) => {
      const s = get();
      const next = selectLog(s, logId, mode, rows);
      if (next.selectedLogIds !== s.selectedLogIds || next.lastClickedLogIndex !== s.lastClickedLogIndex) set(next);
    },
    selectAll: (rows) => set((s) => selectAll(s, rows)),
    clearSelection: () => set(clearSelection()),
    togglePause: () => set((s) => ({ follow: withFollow(s.follow, { paused: !s.follow.paused }) })),
    setAway: (away) => {
      const follow = withFollow(get().follow, { away });
      if (follow !== get().follow) set({ follow });
    },
    setLogListHandle: (handle) => set({ logListHandle: handle }),
    selectWorkspace: (workspaceId) => {
      set({ selectedWorkspaceId: workspaceId, selectedProjectId: null, selectedFilterId: null });
      deps.writePreference('last_workspace_id', workspaceId);
    },
    toggleProjectExpanded: (projectId) => set((s) => ({ expandedProjects: toggled(s.expandedProjects, projectId) })),
    toggleFolderExpanded: (folderId) => set((s) => ({ expandedFolders: toggled(s.expandedFolders, folderId) })),
    setUnsavedFilterChanges: (filterId, config) =>
      set((s) => ({ unsavedFilterChanges: { ...s.unsavedFilterChanges, [filterId]: config } })),
    discardFilterChanges: (filterId) =>
      set((s) => {
        if (!Object.hasOwn(s.unsavedFilterChanges, filterId)) return s;
        const next = { ...s.unsavedFilterChanges };
        delete next[filterId];
        return { unsavedFilterChanges: next };
      }),
    hasUnsavedChanges: (filterId) => Object.hasOwn(get().unsavedFilterChanges, filterId),
  }));
}
