// The time-range presets, spelled once: the order the menu offers them, the key a configuration stores,
// the label of the menu, the button and the chip, and the span of the rolling window the filter applies.

export interface TimePreset {
  key: string;
  label: string;
  spanMs: number;
}

export const timePresets: readonly TimePreset[] = [
  { key: '5m', label: 'Last 5 min', spanMs: 300_000 },
  { key: '15m', label: 'Last 15 min', spanMs: 900_000 },
  { key: '1h', label: 'Last 1 hour', spanMs: 3_600_000 },
  { key: '6h', label: 'Last 6 hours', spanMs: 21_600_000 },
  { key: '24h', label: 'Last 24 hours', spanMs: 86_400_000 },
];

/** The preset a configuration names; none for a key it does not know (kept as given, shown as text). */
export function timePreset(key: string | undefined): TimePreset | undefined {
  return key === undefined ? undefined : timePresets.find((p) => p.key === key);
}
