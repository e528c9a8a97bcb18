import '@/lib/backend/schemaSetup';
import '@fontsource/ibm-plex-sans/400.css';
import '@fontsource/ibm-plex-sans/500.css';
import '@fontsource/ibm-plex-sans/600.css';
import { QueryClientProvider } from '@tanstack/react-query';
import { RouterProvider } from '@tanstack/react-router';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { keepClipboardWithoutSelection } from '@/lib/clipboard';
import { ErrorBoundary } from '@/lib/ErrorBoundary';
import { AppThemeProvider } from '@/lib/theme/AppThemeProvider';
import { createQueryClient, followWindowFocus } from '@/lib/query/client';
import { joinNotifications } from '@/lib/query/notifications';
import { StoreProvider } from '@/lib/store/context';
import { createInterfaceStore } from '@/lib/store/store';
import { windowLabel } from '@/platform/bridge';
import { startPageSession } from '@/root/session';
import { createAppRouter } from './router';

const queryClient = createQueryClient();
followWindowFocus();
joinNotifications();
const label = windowLabel();
const session = startPageSession(label, window.location);
const store = createInterfaceStore({ writePreference: (key, value) => session.preferences.write(key, value) });
const router = createAppRouter({ queryClient, store, session });

// The web view's own context menu never opens; the program's menus are native ones.
document.addEventListener('contextmenu', (event) => event.preventDefault());
keepClipboardWithoutSelection(window);

const rootElement = document.getElementById('root');
if (rootElement && rootElement.childNodes.length === 0) {
  // Errors that an ErrorBoundary catches are written to the console by the boundary, once.
  createRoot(rootElement, { onCaughtError: () => {} }).render(
    <StrictMode>
      <QueryClientProvider client={queryClient}>
        <AppThemeProvider>
          <ErrorBoundary>
            <StoreProvider store={store}>
              <RouterProvider router={router} />
            </StoreProvider>
          </ErrorBoundary>
        </AppThemeProvider>
      </QueryClientProvider>
    </StrictMode>,
  );
}
