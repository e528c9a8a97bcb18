import { invokeRaw } from './bridge';

// Shell operations: names no backend command has. Each is checked by the shell against the permission set
// of the calling window's label; a refused call rejects with the shell's error text.

export interface WindowOptions {
  label: string;
  /** Path of our page to load, such as "/settings" or "/?workspace=a%20b". */
  path: string;
  title: string;
  width: number;
  height: number;
  minWidth?: number;
  minHeight?: number;
  decorations?: boolean;
  /** "overlay": the window buttons are drawn over the page, which draws its own title bar. */
  titleBarStyle?: 'visible' | 'overlay';
  hiddenTitle?: boolean;
}

/** Whether a window with this label exists in the application. */
export async function findWindow(label: string): Promise<boolean> {
  return (await invokeRaw('shell:window.find', { label })) === true;
}

export async function createWindow(options: WindowOptions): Promise<void> {
  await invokeRaw('shell:window.create', { ...options });
}

export async function focusWindow(label: string): Promise<void> {
  await invokeRaw('shell:window.focus', { label });
}

/** Operations on the calling window itself, for the title bar the page draws on Linux. */
export async function minimizeCurrentWindow(): Promise<void> {
  await invokeRaw('shell:window.minimize');
}

export async function toggleMaximizeCurrentWindow(): Promise<void> {
  await invokeRaw('shell:window.toggle_maximize');
}

export async function isCurrentWindowMaximized(): Promise<boolean> {
  return (await invokeRaw('shell:window.is_maximized')) === true;
}

export async function closeCurrentWindow(): Promise<void> {
  await invokeRaw('shell:window.close');
}

export async function startDraggingCurrentWindow(): Promise<void> {
  await invokeRaw('shell:window.start_dragging');
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: { name: string; extensions: string[] }[];
}

/** The path the user chose, or null when the dialog was cancelled. */
export async function saveDialog(options: SaveDialogOptions): Promise<string | null> {
  const path = await invokeRaw('shell:dialog.save', { ...options });
  return typeof path === 'string' ? path : null;
}

export interface ConfirmOptions {
  title?: string;
  kind?: 'info' | 'warning' | 'error';
  okLabel?: string;
  cancelLabel?: string;
}

/** True only on a positive answer. */
export async function confirmDialog(message: string, options: ConfirmOptions = {}): Promise<boolean> {
  return (await invokeRaw('shell:dialog.confirm', { message, ...options })) === true;
}

/** Opens a mailto:, tel:, http: or https: URL with the system's default handler. */
export async function openUrl(url: string): Promise<void> {
  await invokeRaw('shell:opener.open_url', { url });
}

/**
 * The theme the shell draws its own parts in (the menu bar above the page, its dialogs): "light", "dark", or
 * null to follow the system's setting. It holds for every window of the application.
 */
export async function setShellTheme(theme: 'light' | 'dark' | null): Promise<void> {
  await invokeRaw('shell:window.set_theme', { theme });
}
