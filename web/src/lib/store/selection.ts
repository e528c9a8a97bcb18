// Row selection rules of the log table, as plain functions of the selection state.

export type SelectMode = 'single' | 'toggle' | 'range';

export interface SelectionState {
  selectedLogIds: ReadonlySet<number>;
  lastClickedLogIndex: number | null;
}

export interface RowWithId {
  id: number | null;
}

/** Selects a row by id in the list the table shows; an id not in the list changes nothing. */
export function selectLog(
  state: SelectionState,
  logId: number,
  mode: SelectMode,
  rows: readonly RowWithId[],
): SelectionState {
  const index = rows.findIndex((row) => row.id === logId);
  if (index < 0) return state;
  if (mode === 'toggle') {
    const next = new Set(state.selectedLogIds);
    if (next.has(logId)) next.delete(logId);
    else next.add(logId);
    return { selectedLogIds: next, lastClickedLogIndex: index };
  }
  if (mode === 'range' && state.lastClickedLogIndex !== null) {
    // The anchor is a position: after the list changed it points at whatever row now stands there.
    const next = new Set(state.selectedLogIds);
    const from = Math.min(state.lastClickedLogIndex, index);
    const to = Math.max(state.lastClickedLogIndex, index);
    for (let i = from; i <= to; i++) {
      const id = rows[i]?.id;
      if (id !== null && id !== undefined) next.add(id);
    }
    return { selectedLogIds: next, lastClickedLogIndex: state.lastClickedLogIndex };
  }
  return { selectedLogIds: new Set([logId]), lastClickedLogIndex: index };
}

export function selectAll(state: SelectionState, rows: readonly RowWithId[]): SelectionState {
  const ids = new Set<number>();
  for (const row of rows) if (row.id !== null && row.id !== undefined) ids.add(row.id);
  return { selectedLogIds: ids, lastClickedLogIndex: state.lastClickedLogIndex };
}

export function clearSelection(): SelectionState {
  return { selectedLogIds: new Set(), lastClickedLogIndex: null };
}
