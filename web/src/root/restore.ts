export interface StartupPreferences {
  lastRoute: string | null;
  lastWorkspaceId: string | null;
}

export interface RestoreDeps {
  /** The workspace named by the URL's search, if any. */
  workspaceFromUrl: string | undefined;
  /** The stored preferences, read when the page started; rejects when either read failed. */
  startupPreferences: () => Promise<StartupPreferences>;
  selectWorkspace: (workspaceId: string) => void;
  navigate: (pathname: string) => void;
}

/**
 * Brings a main window back to where the user left off: the URL's workspace wins and then nothing else is
 * restored; otherwise the stored workspace is selected and the stored route shown. Failures change nothing.
 */
export async function restoreLastSession(deps: RestoreDeps): Promise<void> {
  if (deps.workspaceFromUrl !== undefined) {
    deps.selectWorkspace(deps.workspaceFromUrl);
    return;
  }
  let prefs: StartupPreferences;
  try {
    prefs = await deps.startupPreferences();
  } catch {
    return;
  }
  if (prefs.lastWorkspaceId) deps.selectWorkspace(prefs.lastWorkspaceId);
  // The stored path is not checked: the view it leads to deals with data that has gone.
  if (prefs.lastRoute && prefs.lastRoute !== '/' && prefs.lastRoute !== '/welcome') deps.navigate(prefs.lastRoute);
}
