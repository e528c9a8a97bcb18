import type { FilterConfig } from '@/lib/backend/records';

/** The five levels, always in this order. */
export const levelNames = ['info', 'debug', 'warn', 'error', 'fatal'] as const;
export type LevelName = (typeof levelNames)[number];

/** The levels shown: the `log_level` choice when there is one (empty stays empty), else all five. */
export function selectedLevels(config: FilterConfig | null): string[] {
  return config?.tags?.log_level ?? [...levelNames];
}

// Without a level choice every level counts as shown, so the first toggle hides the one named.
export function toggleLevel(base: FilterConfig | null, level: string): FilterConfig {
  const config = base ?? {};
  const current = selectedLevels(config);
  const levels = current.includes(level) ? current.filter((l) => l !== level) : [...current, level];
  return { ...config, tags: { ...(config.tags ?? {}), log_level: levels } };
}
