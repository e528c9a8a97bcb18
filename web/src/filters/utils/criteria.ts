import type { Bucket, FilterConfig, TagValues, TimeRange } from '@/lib/backend/records';
import { timePreset } from '@/lib/filters/timePresets';
import { isSystemTag } from '@/lib/system-tags';

// What the filter bar, the facet drawer and the chips show of a configuration and of the project's data.

export interface TagGroup {
  key: string;
  values: string[];
  counts: Record<string, number>;
}

/** One group per custom tag key of the project, in locale order of the keys. */
export function tagGroupsOf(tagValues: TagValues | undefined): TagGroup[] {
  return Object.entries(tagValues ?? {})
    .filter(([key]) => !isSystemTag(key))
    .map(([key, list]) => ({
      key,
      values: list.map((v) => v.value),
      counts: Object.fromEntries(list.map((v) => [v.value, v.count])),
    }))
    .sort((a, b) => a.key.localeCompare(b.key));
}

/** The chosen values per custom key, in the configuration's key order; the level list is not among them. */
export function selectedTagsOf(config: FilterConfig): [string, string[]][] {
  return Object.entries(config.tags ?? {}).filter(([key]) => !isSystemTag(key));
}

/** The ticked buckets: the configuration's list when it has one, else every bucket (All buckets). */
export function selectedBucketIdsOf(config: FilterConfig, buckets: readonly Bucket[]): string[] {
  return config.bucketIds ?? buckets.map((b) => b.id);
}

/** The level counts of the whole project, by lower-case level name. */
export function levelCountsOf(tagValues: TagValues | undefined): Record<string, number> {
  return Object.fromEntries((tagValues?.log_level ?? []).map((v) => [v.value, v.count]));
}

export type Chip =
  | { kind: 'time'; key: 'time-range'; label: string }
  | { kind: 'tag'; key: string; label: string; tagKey: string; value: string };

/** The time chip (only for a preset), then one chip per chosen tag value. */
export function chipsOf(
  timeRange: TimeRange | undefined,
  selectedTags: readonly [string, readonly string[]][],
): Chip[] {
  const chips: Chip[] = [];
  if (timeRange?.preset !== undefined) {
    chips.push({ kind: 'time', key: 'time-range', label: timePreset(timeRange.preset)?.label ?? timeRange.preset });
  }
  for (const [tagKey, values] of selectedTags) {
    for (const value of values)
      chips.push({ kind: 'tag', key: `${tagKey}:${value}`, label: `${tagKey}: ${value}`, tagKey, value });
  }
  return chips;
}

/** The time button's caption: a known preset's label, otherwise "Time range". */
export function timeCaption(timeRange: TimeRange | undefined): string {
  return timePreset(timeRange?.preset)?.label ?? 'Time range';
}
