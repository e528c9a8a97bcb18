import { describe, expect, it } from 'vitest';
import { createInterfaceStore } from './store';

function setup() {
  const writes: [string, string][] = [];
  const store = createInterfaceStore({ writePreference: (key, value) => writes.push([key, value]) });
  return { store, writes, s: () => store.getState() };
}

describe('interface store', () => {
  it('selecting a workspace clears the project and filter and stores it, also when already selected', () => {
    const { store, writes, s } = setup();
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    s().selectWorkspace('w');
    store.setState({ selectedProjectId: 'p', selectedFilterId: 'f' });
    s().selectWorkspace('w');
    expect(s().selectedWorkspaceId).toBe('w');
    expect(s().selectedProjectId).toBeNull();
    expect(s().selectedFilterId).toBeNull();
    expect(writes).toEqual([
      ['last_workspace_id', 'w'],
      ['last_workspace_id', 'w'],
    ]);
  });

  it('replaces sets and the unsaved changes instead of changing them', () => {
    const { s } = setup();
    const before = s().expandedProjects;
    s().toggleProjectExpanded('p');
    expect(s().expandedProjects).not.toBe(before);
    expect([...s().expandedProjects]).toEqual(['p']);
    s().toggleProjectExpanded('p');
    expect(s().expandedProjects.size).toBe(0);
    s().toggleFolderExpanded('d');
    expect([...s().expandedFolders]).toEqual(['d']);
    const changes = s().unsavedFilterChanges;
    s().setUnsavedFilterChanges('f', {});
    expect(s().unsavedFilterChanges).not.toBe(changes);
  });

  it('counts an empty unsaved configuration as a change until it is discarded', () => {
    const { s } = setup();
    expect(s().hasUnsavedChanges('f')).toBe(false);
    s().setUnsavedFilterChanges('f', {});
    expect(s().hasUnsavedChanges('f')).toBe(true);
    s().discardFilterChanges('f');
    expect(s().hasUnsavedChanges('f')).toBe(false);
  });

  it('toggles the sidebar and the pause flag and holds the list handle', () => {
    const { s } = setup();
    s().toggleSidebar();
    s().togglePause();
    const handle = { scrollToFirst() {}, scrollToLast() {} };
    s().setLogListHandle(handle);
    expect([s().sidebarCollapsed, s().follow.paused, s().logListHandle]).toEqual([true, true, handle]);
    s().setLogListHandle(null);
    expect(s().logListHandle).toBeNull();
  });

  it('selects rows through the store with the table rules', () => {
    const { s } = setup();
    const rows = [{ id: 1 }, { id: 2 }, { id: 3 }];
    s().selectLog(1, 'single', rows);
    s().selectLog(3, 'range', rows);
    expect([...s().selectedLogIds]).toEqual([1, 2, 3]);
    s().clearSelection();
    expect(s().lastClickedLogIndex).toBeNull();
  });
});
