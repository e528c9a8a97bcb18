/** A window is detached (no main window frame) while it shows an inspector, or when it is the settings window. */
export function isDetachedWindow(label: string, pathname: string): boolean {
  return label === 'settings' || pathname.startsWith('/inspector');
}

/** Paths a main window records as the route to restore at the next start. */
export function isRecordableRoute(pathname: string): boolean {
  return pathname !== '' && pathname !== '/' && pathname !== '/welcome' && !pathname.startsWith('/settings');
}
