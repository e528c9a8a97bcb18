import { create } from 'zustand';

// The three dialogs a main window holds, opened by menu actions and closed by the dialogs themselves.
interface DialogFlags {
  exportDialogOpen: boolean;
  commandPaletteOpen: boolean;
  shortcutsDialogOpen: boolean;
  setExportDialogOpen: (open: boolean) => void;
  setCommandPaletteOpen: (open: boolean) => void;
  setShortcutsDialogOpen: (open: boolean) => void;
}

export const useDialogFlags = create<DialogFlags>()((set) => ({
  exportDialogOpen: false,
  commandPaletteOpen: false,
  shortcutsDialogOpen: false,
  setExportDialogOpen: (open) => set({ exportDialogOpen: open }),
  setCommandPaletteOpen: (open) => set({ commandPaletteOpen: open }),
  setShortcutsDialogOpen: (open) => set({ shortcutsDialogOpen: open }),
}));
