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
