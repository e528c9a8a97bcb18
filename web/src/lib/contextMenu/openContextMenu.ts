import { invoke } from '@/lib/backend/commands';
import { onEvent } from '@/lib/backend/events';
import { dropFailure } from '@/lib/backend/failures';
import { buildContextMenu, type ContextMenuEntry } from './buildMenu';

// The actions of the last menu this window showed. The shell reports a pick only to the window that
// opened the menu, so an id seen here always belongs to this window's own last menu.
let handlers = new Map<string, () => void | Promise<unknown>>();
let subscribed = false;

function onPick(id: string): void {
  const action = handlers.get(id);
  handlers = new Map();
  if (!action) return;
  void dropFailure(action, "an action's own view decides what a failure shows");
}

interface PointerPosition {
  preventDefault(): void;
  readonly clientX: number;
  readonly clientY: number;
}

export function openContextMenu(event: PointerPosition, entries: readonly ContextMenuEntry[]): void {
  event.preventDefault();
  if (!subscribed) {
    subscribed = true;
    onEvent('context-menu-action', onPick);
  }
  const menu = buildContextMenu(entries);
  handlers = menu.handlers;
  void dropFailure(
    invoke('show_context_menu', { items: menu.items, x: event.clientX, y: event.clientY }),
    'a menu the shell cannot show leaves nothing to pick',
  );
}
