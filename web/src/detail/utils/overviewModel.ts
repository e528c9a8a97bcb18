import type { Filter, TagValues } from '@/lib/backend/records';
import { isSystemTag } from '@/lib/system-tags';

// What the project overview derives from the cached answers it reads.

export interface CustomTagSummary {
  key: string;
  values: string[];
  count: number;
}

type FilterFields = Pick<Filter, 'id' | 'parentId' | 'type' | 'name'>;

export interface FolderGroup<F extends FilterFields> {
  folder: F;
  filters: F[];
}

export interface FiltersPanel<F extends FilterFields> {
  roots: F[];
  folders: FolderGroup<F>[];
}

export const shownTagValues = 10;

export function totalLogs(counts: Readonly<Record<string, number>>): number {
  return Object.values(counts).reduce((sum, n) => sum + n, 0);
}

/** Filters, not folders; those inside folders and the project's "All Logs" included. */
export function filterCount(filters: readonly FilterFields[]): number {
  return filters.filter((f) => f.type === 'filter').length;
}

// Plain code-unit order, not the locale's: "10" before "9", upper case before lower case.
const byCodeUnits = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** Tag keys other than system ones, each with its sorted values and the number of logs carrying it, most first. */
export function customTags(tagValues: TagValues): CustomTagSummary[] {
  const summaries = Object.entries(tagValues)
    .filter(([key]) => !isSystemTag(key))
    .map(([key, entries]) => ({
      key,
      values: entries.map((e) => e.value).sort(byCodeUnits),
      count: entries.reduce((sum, e) => sum + e.count, 0),
    }));
  // Array sort is stable: equal counts keep the answer's order.
  return summaries.sort((a, b) => b.count - a.count);
}

/** The values a tag block shows as chips, and how many more the "+{n} more" chip stands for. */
export function tagValueChips(values: readonly string[]): { shown: readonly string[]; more: number } {
  return { shown: values.slice(0, shownTagValues), more: Math.max(0, values.length - shownTagValues) };
}

/**
 * Root filters first, then every folder at any depth, each with its own direct filters, all in the answer's
 * order. A nested folder stands as a group of its own; a filter whose parent is no folder of the list is
 * listed nowhere.
 */
export function filtersPanel<F extends FilterFields>(filters: readonly F[]): FiltersPanel<F> {
  const roots = filters.filter((f) => f.type === 'filter' && !f.parentId);
  const folders = filters
    .filter((f) => f.type === 'folder')
    .map((folder) => ({ folder, filters: filters.filter((f) => f.type === 'filter' && f.parentId === folder.id) }));
  return { roots, folders };
}
