import type { FilterConfig } from '@/lib/backend/records';

// Each edit of a control: a new configuration from the current one, every key it does not name kept.

export function withMessageSearch(config: FilterConfig, text: string): FilterConfig {
  return { ...config, messageSearch: text };
}

export function withBucketIds(config: FilterConfig, bucketIds: readonly string[]): FilterConfig {
  return { ...config, bucketIds: [...bucketIds] };
}

export function withPreset(config: FilterConfig, preset: string): FilterConfig {
  return { ...config, timeRange: { preset } };
}

export function withoutTimeRange(config: FilterConfig): FilterConfig {
  const next = { ...config };
  delete next.timeRange;
  return next;
}

/** A tag key's new choice: an empty choice removes the key, and no key left removes `tags` itself. */
export function withTagValues(config: FilterConfig, key: string, values: readonly string[]): FilterConfig {
  const tags = { ...(config.tags ?? {}) };
  if (values.length === 0) delete tags[key];
  else tags[key] = [...values];
  const next = { ...config };
  if (Object.keys(tags).length === 0) delete next.tags;
  else next.tags = tags;
  return next;
}

/** A chip's removal: its value leaves the key's choice; a key with no choice changes nothing. */
export function withoutTagValue(config: FilterConfig, key: string, value: string): FilterConfig | null {
  const current = config.tags?.[key];
  if (current === undefined) return null;
  return withTagValues(
    config,
    key,
    current.filter((v) => v !== value),
  );
}
