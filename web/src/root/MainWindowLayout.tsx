import type { ReactNode } from 'react';
import { MainFrame } from '@/frame/components/MainFrame';
import { useDialogFlags } from '@/frame/store/dialogFlags';
import { ExportDialog } from '@/filters/components/ExportDialog';
import { useAppState } from '@/lib/store/context';
import { QuickSwitcher } from '@/sidebar/components/QuickSwitcher';
import { ShortcutsDialog } from '@/sidebar/components/ShortcutsDialog';
import { Sidebar } from '@/sidebar/components/Sidebar';

/** The main window's frame around the current view. */
export function MainWindowLayout({ children }: { children: ReactNode }) {
  const sidebarCollapsed = useAppState((s) => s.sidebarCollapsed);
  const exportDialogOpen = useDialogFlags((s) => s.exportDialogOpen);
  const setExportDialogOpen = useDialogFlags((s) => s.setExportDialogOpen);
  const { commandPaletteOpen, setCommandPaletteOpen, shortcutsDialogOpen, setShortcutsDialogOpen } = useDialogFlags();

  return (
    <>
      <MainFrame sidebar={<Sidebar />} sidebarCollapsed={sidebarCollapsed}>
        {children}
      </MainFrame>
      <QuickSwitcher open={commandPaletteOpen} onClose={() => setCommandPaletteOpen(false)} />
      <ShortcutsDialog open={shortcutsDialogOpen} onClose={() => setShortcutsDialogOpen(false)} />
      <ExportDialog open={exportDialogOpen} onClose={() => setExportDialogOpen(false)} />
    </>
  );
}
