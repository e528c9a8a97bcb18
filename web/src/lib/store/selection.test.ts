import { describe, expect, it } from 'vitest';
import { clearSelection, selectAll, selectLog, type SelectMode, type SelectionState } from './selection';

const rows = [{ id: 10 }, { id: 11 }, { id: 12 }, { id: null }, { id: 14 }, { id: 15 }, { id: 16 }];
const none: SelectionState = { selectedLogIds: new Set(), lastClickedLogIndex: null };

type Step = [id: number, mode: SelectMode];

describe('row selection', () => {
  it.each<{ name: string; steps: Step[]; selected: number[]; anchor: number | null }>([
    { name: 'single selects one row and anchors it', steps: [[12, 'single']], selected: [12], anchor: 2 },
    {
      name: 'single replaces the selection',
      steps: [
        [10, 'single'],
        [14, 'single'],
      ],
      selected: [14],
      anchor: 4,
    },
    {
      name: 'toggle adds a row and moves the anchor',
      steps: [
        [10, 'single'],
        [12, 'toggle'],
      ],
      selected: [10, 12],
      anchor: 2,
    },
    {
      name: 'toggling the only row leaves it unselected but anchored',
      steps: [
        [11, 'toggle'],
        [11, 'toggle'],
      ],
      selected: [],
      anchor: 1,
    },
    { name: 'range without an anchor acts as single', steps: [[14, 'range']], selected: [14], anchor: 4 },
    {
      name: 'range skips rows without an id',
      steps: [
        [11, 'single'],
        [15, 'range'],
      ],
      selected: [11, 12, 14, 15],
      anchor: 1,
    },
    {
      name: 'ranges extend from the same anchor and never remove',
      steps: [
        [12, 'single'],
        [16, 'range'],
        [10, 'range'],
      ],
      selected: [10, 11, 12, 14, 15, 16],
      anchor: 2,
    },
    {
      name: 'an id not shown changes nothing',
      steps: [
        [11, 'single'],
        [99, 'toggle'],
        [99, 'range'],
      ],
      selected: [11],
      anchor: 1,
    },
  ])('$name', ({ steps, selected, anchor }) => {
    let state = none;
    for (const [id, mode] of steps) state = selectLog(state, id, mode, rows);
    expect([...state.selectedLogIds].sort()).toEqual(selected);
    expect(state.lastClickedLogIndex).toBe(anchor);
  });

  it('uses the anchor as a position in a list that changed since', () => {
    let state = selectLog(none, 11, 'single', rows);
    state = selectLog(state, 22, 'range', [{ id: 20 }, { id: 21 }, { id: 22 }]);
    expect([...state.selectedLogIds].sort()).toEqual([11, 21, 22]);
  });

  it('selects all rows with an id, keeping the anchor; clearing drops both', () => {
    const state = selectAll(selectLog(none, 14, 'single', rows), rows);
    expect(state.selectedLogIds.size).toBe(6);
    expect(state.lastClickedLogIndex).toBe(4);
    expect(clearSelection()).toEqual(none);
  });

  it('leaves the state object alone when nothing changes', () => {
    expect(selectLog(none, 99, 'single', rows)).toBe(none);
  });
});
