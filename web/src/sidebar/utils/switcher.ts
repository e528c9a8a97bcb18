import type { Filter, Project, Workspace } from '@/lib/backend/records';

// The quick switcher's options, their matching and the highlight's movement, as plain functions.

export interface SwitcherOption {
  kind: 'project' | 'filter';
  label: string;
  secondary: string;
  projectId: string;
  filterId?: string;
}

export const unsortedWorkspaceName = 'Unsorted';

/** A project option, then its cached filters (folders left out, filters inside folders kept), per project. */
export function buildOptions(
  projects: readonly Project[],
  workspaces: readonly Workspace[],
  cachedFilters: (projectId: string) => readonly Filter[] | undefined,
): SwitcherOption[] {
  const workspaceNames = new Map(workspaces.map((w) => [w.id, w.name]));
  const options: SwitcherOption[] = [];
  for (const project of projects) {
    const workspaceName = workspaceNames.get(project.workspaceId) ?? unsortedWorkspaceName;
    options.push({ kind: 'project', label: project.name, secondary: workspaceName, projectId: project.id });
    for (const entry of cachedFilters(project.id) ?? []) {
      if (entry.type !== 'filter') continue;
      options.push({
        kind: 'filter',
        label: entry.name,
        secondary: `${project.name} / ${workspaceName}`,
        projectId: project.id,
        filterId: entry.id,
      });
    }
  }
  return options;
}

/** The options whose label or secondary text holds the typed text, ignoring case; blanks count. */
export function matchOptions(options: readonly SwitcherOption[], typed: string): SwitcherOption[] {
  const needle = typed.toLowerCase();
  return options.filter((o) => o.label.toLowerCase().includes(needle) || o.secondary.toLowerCase().includes(needle));
}

/** What the list shows, as one text: equal for two lists exactly when they show the same options in order. */
export function optionsContent(options: readonly SwitcherOption[]): string {
  return JSON.stringify(options.map((o) => [o.kind, o.projectId, o.filterId ?? null, o.label, o.secondary]));
}

export const pageStep = 5;

/**
 * The highlight after a key, or undefined for a key the list does not take. Single steps wrap around at
 * the ends; page steps stop at them.
 */
export function moveHighlight(index: number, key: string, count: number): number | undefined {
  if (count === 0) return undefined;
  const last = count - 1;
  switch (key) {
    case 'ArrowDown':
      return index >= last ? 0 : index + 1;
    case 'ArrowUp':
      return index <= 0 ? last : index - 1;
    case 'PageDown':
      return Math.min(last, index + pageStep);
    case 'PageUp':
      return Math.max(0, index - pageStep);
    case 'Home':
      return 0;
    case 'End':
      return last;
    default:
      return undefined;
  }
}
