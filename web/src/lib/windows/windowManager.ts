import { emitRaw } from '../../platform/bridge';
import { createWindow, findWindow, focusWindow, type WindowOptions } from '../../platform/shell';

// Every window beyond `main` is made here; windows are found again by label, no list is kept.

export const settingsNavigateEvent = 'settings-navigate';

export function settingsPath(section?: string): string {
  return section ? `/settings/${section}` : '/settings';
}

export function mainWindowPath(workspaceId?: string): string {
  return workspaceId ? `/?workspace=${encodeURIComponent(workspaceId)}` : '/';
}

export function settingsWindowOptions(path: string): WindowOptions {
  return { label: 'settings', url: path, title: 'Settings', width: 750, height: 650, minWidth: 550, minHeight: 400 };
}

export function mainWindowOptions(nowMs: number, workspaceId?: string): WindowOptions {
  return {
    label: `window-${nowMs}`,
    url: mainWindowPath(workspaceId),
    title: 'Brevane',
    width: 1200,
    height: 800,
    minWidth: 800,
    minHeight: 600,
    decorations: true,
    titleBarStyle: 'overlay',
    hiddenTitle: true,
  };
}

export function inspectorWindowOptions(logId: number, projectId: string): WindowOptions {
  return {
    label: `inspector-${logId}`,
    url: `/inspector/${logId}`,
    title: `${projectId} #${logId}`,
    width: 700,
    height: 800,
    minWidth: 500,
    minHeight: 400,
  };
}

// Failed lookups, creations and focus requests end the operation without a report.
async function settle(operation: Promise<unknown>): Promise<void> {
  await operation.catch(() => {});
}

export async function openSettingsWindow(section?: string): Promise<void> {
  const path = settingsPath(section);
  let exists: boolean;
  try {
    exists = await findWindow('settings');
  } catch {
    return;
  }
  if (exists) {
    await settle(emitRaw(settingsNavigateEvent, path));
    await settle(focusWindow('settings'));
    return;
  }
  await settle(createWindow(settingsWindowOptions(path)));
}

export async function openMainWindow(workspaceId?: string): Promise<void> {
  await settle(createWindow(mainWindowOptions(Date.now(), workspaceId)));
}

export async function openInspectorWindow(logId: number, projectId: string): Promise<void> {
  const label = `inspector-${logId}`;
  let exists: boolean;
  try {
    exists = await findWindow(label);
  } catch {
    return;
  }
  if (exists) {
    await settle(focusWindow(label));
    return;
  }
  await settle(createWindow(inspectorWindowOptions(logId, projectId)));
}
