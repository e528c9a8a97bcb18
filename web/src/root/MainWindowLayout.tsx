import { useQuery } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { MainFrame } from '@/frame/components/MainFrame';
import { useDialogFlags } from '@/frame/store/dialogFlags';
import { ExportDialog } from '@/filters/components/ExportDialog';
import { totalCountQuery } from '@/lib/query/counts';
import { useAppState } from '@/lib/store/context';
import { visibleRowsNow } from '@/logs/utils/visibleRows';
import { QuickSwitcher } from '@/sidebar/components/QuickSwitcher';
import { ShortcutsDialog } from '@/sidebar/components/ShortcutsDialog';
import { Sidebar } from '@/sidebar/components/Sidebar';

/** The main window's frame around the current view, with the selected project's log count. */
export function MainWindowLayout({ children }: { children: ReactNode }) {
  const selectedProjectId = useAppState((s) => s.selectedProjectId);
  const totalCount = useQuery({ ...totalCountQuery(selectedProjectId ?? ''), enabled: selectedProjectId !== null });
  const sidebarCollapsed = useAppState((s) => s.sidebarCollapsed);
  const exportDialogOpen = useDialogFlags((s) => s.exportDialogOpen);
  const setExportDialogOpen = useDialogFlags((s) => s.setExportDialogOpen);
  const logCount = selectedProjectId !== null ? (totalCount.data ?? 0) : 0;
  const { commandPaletteOpen, setCommandPaletteOpen, shortcutsDialogOpen, setShortcutsDialogOpen } = useDialogFlags();

  return (
    <>
      <MainFrame sidebar={<Sidebar />} sidebarCollapsed={sidebarCollapsed} logCount={logCount}>
        {children}
      </MainFrame>
      <QuickSwitcher open={commandPaletteOpen} onClose={() => setCommandPaletteOpen(false)} />
      <ShortcutsDialog open={shortcutsDialogOpen} onClose={() => setShortcutsDialogOpen(false)} />
      <ExportDialog open={exportDialogOpen} onClose={() => setExportDialogOpen(false)} visibleRowsOf={visibleRowsNow} />
    </>
  );
}
