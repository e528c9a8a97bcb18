import type { Filter, Project } from '@/lib/backend/records';

// The rows of the project tree, derived from the project list and each project's cached filter list.

export interface TreeEntry {
  entry: Filter;
  /** A folder's children in list order; always empty for a filter. */
  children: TreeEntry[];
}

export const isFolder = (entry: Filter) => entry.type === 'folder';

/**
 * Nests a project's flat filter list: top-level entries have no parent; a folder holds the entries naming
 * it as parent. Entries whose parent is a filter or no entry of the list are left out.
 */
export function buildTree(filters: readonly Filter[]): TreeEntry[] {
  const byParent = new Map<string, Filter[]>();
  for (const entry of filters) {
    if (!entry.parentId) continue;
    const siblings = byParent.get(entry.parentId);
    if (siblings) siblings.push(entry);
    else byParent.set(entry.parentId, [entry]);
  }
  // Each record is placed once, so that even a list with repeated ids cannot make the descent loop.
  const placed = new Set<Filter>();
  const node = (entry: Filter): TreeEntry => {
    placed.add(entry);
    const children = isFolder(entry)
      ? (byParent.get(entry.id) ?? []).flatMap((child) => (placed.has(child) ? [] : [node(child)]))
      : [];
    return { entry, children };
  };
  return filters.filter((entry) => !entry.parentId).map(node);
}

/** The projects the tree lists: those of the selected workspace, or all of them when none is selected. */
export function visibleProjects(projects: readonly Project[], selectedWorkspaceId: string | null): Project[] {
  return selectedWorkspaceId === null ? [...projects] : projects.filter((p) => p.workspaceId === selectedWorkspaceId);
}

/**
 * Expands each project once, the first time the tree sees it in the project list, so that new projects show
 * open while a project the user collapsed stays collapsed.
 */
export class AutoExpander {
  private readonly seen = new Set<string>();

  /** The ids to expand now: projects not seen before that are not expanded already. */
  take(projects: readonly Project[], expanded: ReadonlySet<string>): string[] {
    const out: string[] = [];
    for (const { id } of projects) {
      if (this.seen.has(id)) continue;
      this.seen.add(id);
      if (!expanded.has(id)) out.push(id);
    }
    return out;
  }
}
