import { emitEvent } from '@/lib/backend/events';
import { dropFailure } from '@/lib/backend/failures';
import { createWindow, findWindow, focusWindow } from '@/platform/shell';

// Every window beyond the first main window is created by the page. Failures have no further effect.
const nothingMore = 'a refused or failed request does nothing more';

export const settingsLabel = 'settings';

/** The settings section of one project; the id is encoded, so that "/", "?" or "#" in it stay part of it. */
export function projectSettingsSection(projectId: string): string {
  return `projects/${encodeURIComponent(projectId)}`;
}

export function openSettingsWindow(section?: string): Promise<void> {
  const path = section ? `/settings/${section}` : '/settings';
  return dropFailure(async () => {
    if (await findWindow(settingsLabel)) {
      await emitEvent('settings-navigate', path);
      await focusWindow(settingsLabel);
      return;
    }
    await createWindow({
      label: settingsLabel,
      path,
      title: 'Settings',
      width: 750,
      height: 650,
      minWidth: 550,
      minHeight: 400,
    });
  }, nothingMore);
}

export function openMainWindow(workspaceId?: string): Promise<void> {
  const url = workspaceId ? `/?workspace=${encodeURIComponent(workspaceId)}` : '/';
  return dropFailure(async () => {
    await createWindow({
      label: `window-${Date.now()}`,
      path: url,
      title: 'Brevane',
      width: 1200,
      height: 800,
      minWidth: 800,
      minHeight: 600,
      decorations: true,
      titleBarStyle: 'overlay',
      hiddenTitle: true,
    });
  }, nothingMore);
}

export function openInspectorWindow(logId: number, projectId: string): Promise<void> {
  const label = `inspector-${logId}`;
  return dropFailure(async () => {
    if (await findWindow(label)) {
      await focusWindow(label);
      return;
    }
    await createWindow({
      label,
      path: `/inspector/${logId}`,
      title: `${projectId} #${logId}`,
      width: 700,
      height: 800,
      minWidth: 500,
      minHeight: 400,
    });
  }, nothingMore);
}
