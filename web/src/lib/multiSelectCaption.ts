/** The dropdown button's caption: the first rule that applies ("1 buckets" is meant). */
export function multiSelectCaption(label: string, optionCount: number, selectedCount: number, emptyText: string) {
  if (optionCount === 0) return emptyText;
  if (selectedCount === optionCount) return `All ${label}`;
  if (selectedCount === 0) return `No ${label}`;
  return `${selectedCount} ${label}`;
}

/** A copy of the set with the id removed when present, else added at the end. */
export function toggledId(selected: readonly string[], id: string): string[] {
  return selected.includes(id) ? selected.filter((s) => s !== id) : [...selected, id];
}
