import type { ContextMenuItemDef } from '@/lib/backend/records';

export interface ContextMenuSeparator {
  readonly type: string;
}

export interface ContextMenuItem {
  readonly label: string;
  readonly onClick: () => void | Promise<unknown>;
  readonly disabled?: boolean;
  readonly icon?: unknown;
}

export type ContextMenuEntry = ContextMenuSeparator | ContextMenuItem;

export interface BuiltMenu {
  readonly items: ContextMenuItemDef[];
  readonly handlers: Map<string, () => void | Promise<unknown>>;
}

function isSeparator(entry: ContextMenuEntry): entry is ContextMenuSeparator {
  return 'type' in entry;
}

// Items are numbered ctx-0, ctx-1, ... in list order; separators take no number.
export function buildContextMenu(entries: readonly ContextMenuEntry[]): BuiltMenu {
  const items: ContextMenuItemDef[] = [];
  const handlers = new Map<string, () => void | Promise<unknown>>();
  let counter = 0;
  for (const entry of entries) {
    if (isSeparator(entry)) {
      items.push({ isSeparator: true });
      continue;
    }
    const id = `ctx-${counter++}`;
    handlers.set(id, entry.onClick);
    items.push({ id, label: entry.label, disabled: entry.disabled ?? false });
  }
  return { items, handlers };
}
