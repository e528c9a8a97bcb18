import { Outlet, useRouteContext, useRouter, useRouterState } from '@tanstack/react-router';
import { useEffect } from 'react';
import { onEvent } from '@/lib/backend/events';
import { followCatalogChanges } from '@/lib/query/catalogChanges';
import { useMenuActions } from '@/frame/hooks/useMenuActions';
import { ErrorBoundary } from '@/lib/ErrorBoundary';
import { lastRouteKey } from '@/lib/preferences';
import { subscribeBackendEvents } from './subscriptions';
import { ToastStack } from '@/lib/toast/ToastStack';
import { openMainWindow, openSettingsWindow, settingsLabel } from '@/lib/windows';
import { MainWindowLayout } from './MainWindowLayout';
import { restoreLastSession } from './restore';
import { workspaceFromSearch } from './search';
import { isDetachedWindow, isRecordableRoute } from './windowKind';

export function RootView() {
  const { queryClient, store, session } = useRouteContext({ from: '__root__' });
  const router = useRouter();
  const pathname = useRouterState({ select: (s) => s.location.pathname });
  const detached = isDetachedWindow(session.label, pathname);
  useMenuActions();

  useEffect(() => subscribeBackendEvents(queryClient, store), [queryClient, store]);

  useEffect(() => {
    if (session.label !== settingsLabel) return undefined;
    return onEvent('settings-navigate', (path) => router.history.push(path));
  }, [session.label, router]);

  useEffect(() => {
    if (detached) return undefined;
    const ends = [
      onEvent('open-settings', () => void openSettingsWindow()),
      onEvent('new-window', () => void openMainWindow()),
      followCatalogChanges(queryClient),
    ];
    return () => ends.forEach((end) => end());
  }, [detached, queryClient]);

  useEffect(() => {
    if (detached || session.restored) return;
    session.restored = true;
    void restoreLastSession({
      workspaceFromUrl: workspaceFromSearch(router.state.location.searchStr),
      startupPreferences: session.startupPreferences,
      selectWorkspace: (id) => store.getState().selectWorkspace(id),
      navigate: (path) => router.history.replace(path),
    });
  }, [detached, session, store, router]);

  useEffect(() => {
    if (!detached && isRecordableRoute(pathname)) session.preferences.write(lastRouteKey, pathname);
  }, [detached, pathname, session]);

  const content = (
    <ErrorBoundary>
      <Outlet />
    </ErrorBoundary>
  );
  return (
    <>
      {detached ? content : <MainWindowLayout>{content}</MainWindowLayout>}
      <ToastStack />
    </>
  );
}
