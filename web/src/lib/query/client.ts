import { focusManager, QueryClient } from '@tanstack/react-query';

export const freshForMs = 5 * 60 * 1000;
export const retryDelayMs = 1000;

/**
 * One query cache per window. A loaded answer is fresh for 5 minutes; a failed load is retried once, a
 * second later. The backend is local, so network state never holds a call back.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: freshForMs,
        retry: 1,
        retryDelay: retryDelayMs,
        refetchOnWindowFocus: true,
        refetchOnReconnect: false,
        networkMode: 'always',
      },
      mutations: { retry: false, networkMode: 'always' },
    },
  });
}

/**
 * Stale answers in use reload when the window regains focus. The window counts as focused for everything
 * else, so that a hidden window (the main window hides instead of closing) still retries and reloads.
 */
export function followWindowFocus(): void {
  focusManager.setEventListener((setFocused) => {
    setFocused(true);
    const onFocus = () => setFocused();
    window.addEventListener('focus', onFocus);
    return () => window.removeEventListener('focus', onFocus);
  });
}
