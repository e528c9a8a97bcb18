import { useMemo } from 'react';
import type { LogEntry } from '@/lib/backend/records';
import type { InterfaceStore } from '@/lib/store/store';

/** How many visible rows have an id, and how many of those are selected. */
function countSelected(visible: readonly LogEntry[], selected: ReadonlySet<number>) {
  let withId = 0;
  let s = 0;
  for (const row of visible) {
    if (row.id === null) continue;
    withId++;
    if (selected.has(row.id)) s++;
  }
  return { withId, s };
}

/**
 * The header's select-all checkbox. Only visible selected rows count: ids of rows this filter does not show
 * are never acted on from here.
 */
export function useHeaderCheckbox(
  store: InterfaceStore,
  visible: readonly LogEntry[],
  selected: ReadonlySet<number>,
  visibleRef: { readonly current: LogEntry[] },
) {
  const { withId, s } = useMemo(() => countSelected(visible, selected), [visible, selected]);
  const checked = s > 0 && s === withId;
  const indeterminate = s > 0 && s < withId;
  // The same object while its look stays: a live batch that only adds rows does not render the header.
  return useMemo(
    () => ({
      checked,
      indeterminate,
      onChange: () => {
        const state = store.getState();
        const now = countSelected(visibleRef.current, state.selectedLogIds);
        if (now.s === now.withId) state.clearSelection();
        else state.selectAll(visibleRef.current);
      },
    }),
    [checked, indeterminate, store, visibleRef],
  );
}
