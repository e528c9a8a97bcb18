import { widestTimeOfDay } from './logTime';

export interface LogColumn {
  id: string;
  label: string;
  visible: boolean;
  /** CSS pixels; absent for the column that takes the remaining width. */
  width?: number;
}

export const defaultColumns: readonly LogColumn[] = [
  { id: 'select', label: '', visible: true, width: 32 },
  { id: 'expand', label: 'Expand', visible: true, width: 24 },
  { id: 'time', label: 'Time', visible: true, width: 80 },
  { id: 'level', label: 'Level', visible: true, width: 32 },
  { id: 'bucket', label: 'Bucket', visible: false, width: 120 },
  { id: 'message', label: 'Message', visible: true },
  { id: 'tags', label: 'Tags', visible: false, width: 200 },
  { id: 'user', label: 'User', visible: false, width: 100 },
];

// Below this the message column would be squeezed to nothing and the columns after it pushed out of view.
const messageMinWidth = 160;

/** The table's least width: the fixed columns, and room for the message when it is shown. */
export function tableMinWidth(columns: readonly LogColumn[]): number {
  return columns.reduce((sum, c) => sum + (c.width ?? (c.id === 'message' ? messageMinWidth : 0)), 0);
}

/** The font of the time cells; the column is sized from their text in it. */
export const timeCellFont = { family: 'monospace', size: 12 } as const;
// The table gives each cell 4 px on either side; 2 px more keep a rounding of the text's width from cutting it.
const cellPadding = 10;

function measureInCellFont(): (text: string) => number {
  const context = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
  if (!context) return (text) => text.length * timeCellFont.size * 0.62;
  context.font = `${timeCellFont.size}px ${timeCellFont.family}`;
  return (text) => context.measureText(text).width;
}

let timeWidth: number | undefined;

/** Wide enough for every time of day of the running locale (its text, not a fixed width, is what must show). */
export function timeColumnWidth(): number {
  timeWidth ??= Math.ceil(widestTimeOfDay(measureInCellFont())) + cellPadding;
  return timeWidth;
}

/** The columns a filter page starts with. */
export function startColumns(): LogColumn[] {
  return defaultColumns.map((c) => (c.id === 'time' ? { ...c, width: timeColumnWidth() } : { ...c }));
}
