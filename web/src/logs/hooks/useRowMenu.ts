import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useRef, type MouseEvent } from 'react';
import { dropFailure } from '@/lib/backend/failures';
import type { LogEntry } from '@/lib/backend/records';
import { writeClipboardText } from '@/lib/clipboard';
import { openContextMenu } from '@/lib/contextMenu/openContextMenu';
import { exportLogsToFile } from '@/lib/export/fileExport';
import { queryKeys } from '@/lib/query/keys';
import type { InterfaceStore } from '@/lib/store/store';
import { toast } from '@/lib/toast/toastStore';
import { openInspectorWindow } from '@/lib/windows';
import { deleteLogIds } from '@/logs/api/deleteLogs';
import { rowMenuEntries } from '@/logs/utils/rowMenu';

/** A row's secondary click: the menu of that moment's rows and selection, and what its entries do. */
export function useRowMenu(store: InterfaceStore, projectId: string, visibleRef: { readonly current: LogEntry[] }) {
  const client = useQueryClient();
  const projectRef = useRef(projectId);
  projectRef.current = projectId;
  return useCallback(
    (event: MouseEvent, log: LogEntry) => {
      const entries = rowMenuEntries(log, store.getState().selectedLogIds, visibleRef.current, {
        copy: (text) => void dropFailure(writeClipboardText(text), 'a refused copy leaves the clipboard as it was'),
        openInspector: (logId) => void openInspectorWindow(logId, projectRef.current),
        exportRows: (rows) => void dropFailure(exportLogsToFile(rows, 'json'), 'a failed export writes no file'),
        deleteSelection: (ids) =>
          void deleteLogIds(ids).then(
            () => {
              store.getState().clearSelection();
              void client.invalidateQueries({ queryKey: queryKeys.logs });
            },
            () => toast.error('The selected logs could not be deleted.'),
          ),
      });
      openContextMenu(event, entries);
    },
    [store, client, visibleRef],
  );
}
