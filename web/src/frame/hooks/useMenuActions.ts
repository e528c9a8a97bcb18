import { useRouteContext, useRouter } from '@tanstack/react-router';
import { useEffect } from 'react';
import { onEvent } from '@/lib/backend/events';
import { dropFailure } from '@/lib/backend/failures';
import { writeClipboardText } from '@/lib/clipboard';
import { docsUrl } from '@/lib/docs';
import { readPreference } from '@/lib/preferences';
import { openSettingsWindow } from '@/lib/windows';
import {
  applyStoredZoom,
  dispatchMenuAction,
  zoomPreferenceKey,
  type MenuActionContext,
} from '@/frame/utils/dispatcher';

/** The menu-action dispatcher of one window: applies the stored zoom, then acts on every "menu-action". */
export function useMenuActions(): void {
  const { queryClient, store } = useRouteContext({ from: '__root__' });
  const router = useRouter();

  useEffect(() => {
    void dropFailure(
      readPreference(zoomPreferenceKey).then(applyStoredZoom),
      'without a stored zoom the page keeps its own',
    );
    const ctx: MenuActionContext = {
      store,
      queryClient,
      navigateToFilter: (projectId, filterId) =>
        void router.navigate({ to: '/project/$projectId/$filterId', params: { projectId, filterId } }),
      back: () => router.history.back(),
      forward: () => router.history.forward(),
      openSettingsWindow: (section) => void openSettingsWindow(section),
      openDocs: () => void window.open(docsUrl('/docs'), '_blank'),
      // Menu picks come without a user gesture in the page.
      writeClipboard: writeClipboardText,
    };
    return onEvent('menu-action', (id) => dispatchMenuAction(ctx, id));
  }, [queryClient, store, router]);
}
