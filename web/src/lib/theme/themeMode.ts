import { useSyncExternalStore } from 'react';
import { dropFailure } from '@/lib/backend/failures';
import type { ColorScheme } from './palette';

export type ThemeMode = 'light' | 'dark' | 'system';

// Local storage is shared by every window of the application, and its change event tells the others.
export const themeModeStorageKey = 'brevane-theme-mode';
const darkQuery = '(prefers-color-scheme: dark)';

export function parseThemeMode(text: string | null): ThemeMode {
  return text === 'light' || text === 'dark' || text === 'system' ? text : 'system';
}

export function resolveScheme(mode: ThemeMode, systemPrefersDark: boolean): ColorScheme {
  if (mode === 'system') return systemPrefersDark ? 'dark' : 'light';
  return mode;
}

function readStoredMode(): ThemeMode {
  try {
    return parseThemeMode(window.localStorage.getItem(themeModeStorageKey));
  } catch {
    return 'system';
  }
}

let currentMode: ThemeMode | null = null;
const modeListeners = new Set<() => void>();

function notifyMode(): void {
  for (const listener of modeListeners) listener();
}

function onStorage(event: StorageEvent): void {
  if (event.key !== null && event.key !== themeModeStorageKey) return;
  const next = readStoredMode();
  if (next === currentMode) return;
  currentMode = next;
  notifyMode();
}

function subscribeMode(listener: () => void): () => void {
  if (modeListeners.size === 0) window.addEventListener('storage', onStorage);
  modeListeners.add(listener);
  return () => {
    modeListeners.delete(listener);
    if (modeListeners.size === 0) window.removeEventListener('storage', onStorage);
  };
}

export function getThemeMode(): ThemeMode {
  currentMode ??= readStoredMode();
  return currentMode;
}

// Takes effect at once here; other windows follow through the storage event.
export function setThemeMode(mode: ThemeMode): void {
  currentMode = mode;
  void dropFailure(
    () => window.localStorage.setItem(themeModeStorageKey, mode),
    'without storage the choice still holds for this page',
  );
  notifyMode();
}

function subscribeSystemScheme(listener: () => void): () => void {
  const query = window.matchMedia(darkQuery);
  query.addEventListener('change', listener);
  return () => query.removeEventListener('change', listener);
}

function systemPrefersDark(): boolean {
  return window.matchMedia(darkQuery).matches;
}

export function useThemeMode(): ThemeMode {
  return useSyncExternalStore(subscribeMode, getThemeMode);
}

export function useColorSchemeInUse(): ColorScheme {
  const mode = useThemeMode();
  const prefersDark = useSyncExternalStore(subscribeSystemScheme, systemPrefersDark);
  return resolveScheme(mode, prefersDark);
}
