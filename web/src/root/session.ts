import { dropFailure } from '@/lib/backend/failures';
import { lastRouteKey, lastWorkspaceKey, PreferenceWriter, readPreference } from '@/lib/preferences';
import type { StartupPreferences } from './restore';
import { workspaceFromSearch } from './search';
import { isDetachedWindow } from './windowKind';

/** What one page load of one window keeps besides its query cache and store. */
export interface PageSession {
  label: string;
  preferences: PreferenceWriter;
  startupPreferences: () => Promise<StartupPreferences>;
  /** Set once the restore has run in this page load. */
  restored: boolean;
}

/**
 * In a main window that is to restore, the stored preferences are read as the page starts and writes wait
 * for that read, so that a selection made while the page starts cannot overwrite what the restore reads.
 */
export function startPageSession(label: string, location: Location): PageSession {
  const preferences = new PreferenceWriter();
  const restores = !isDetachedWindow(label, location.pathname) && workspaceFromSearch(location.search) === undefined;
  let startup: Promise<StartupPreferences> | undefined;
  if (restores) {
    startup = Promise.all([readPreference(lastRouteKey), readPreference(lastWorkspaceKey)]).then(
      ([lastRoute, lastWorkspaceId]) => ({ lastRoute, lastWorkspaceId }),
    );
    void dropFailure(startup, 'the restore meets the failure itself and restores nothing');
    preferences.holdUntil(startup);
  }
  return {
    label,
    preferences,
    startupPreferences: () => startup ?? Promise.reject(new Error('not read')),
    restored: false,
  };
}
