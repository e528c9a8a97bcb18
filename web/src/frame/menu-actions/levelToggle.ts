import type { FilterConfig } from '@/lib/backend/records';

const allLevels = ['info', 'debug', 'warn', 'error', 'fatal'];

// Without a level choice every level counts as shown, so the first toggle hides the one named.
export function toggleLevel(base: FilterConfig | null, level: string): FilterConfig {
  const config = base ?? {};
  const current = config.tags?.log_level ?? allLevels;
  const levels = current.includes(level) ? current.filter((l) => l !== level) : [...current, level];
  return { ...config, tags: { ...(config.tags ?? {}), log_level: levels } };
}
