import { useRouteContext, useRouter } from '@tanstack/react-router';
import { useEffect } from 'react';
import { onEvent } from '@/lib/backend/events';
import { docsUrl } from '@/lib/docs';
import { readPreference } from '@/lib/preferences';
import { openSettingsWindow } from '@/lib/windows';
import { applyStoredZoom, dispatchMenuAction, zoomPreferenceKey, type MenuActionContext } from './dispatcher';

/** The menu-action dispatcher of one window: applies the stored zoom, then acts on every "menu-action". */
export function useMenuActions(): void {
  const { queryClient, store } = useRouteContext({ from: '__root__' });
  const router = useRouter();

  useEffect(() => {
    readPreference(zoomPreferenceKey).then(applyStoredZoom, () => {});
    const ctx: MenuActionContext = {
      store,
      queryClient,
      navigateToFilter: (projectId, filterId) =>
        void router.navigate({ to: '/project/$projectId/$filterId', params: { projectId, filterId } }),
      back: () => router.history.back(),
      forward: () => router.history.forward(),
      openSettingsWindow: (section) => void openSettingsWindow(section),
      openDocs: () => void window.open(docsUrl('/docs'), '_blank'),
      writeClipboard: (text) => navigator.clipboard.writeText(text),
    };
    return onEvent('menu-action', (id) => dispatchMenuAction(ctx, id));
  }, [queryClient, store, router]);
}
