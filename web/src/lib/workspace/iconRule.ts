// How a workspace's stored icon name becomes the icon it shows. Names are the icon set's PascalCase names,
// looked up with their exact letter case.

/** The icon of a new workspace, and of any other workspace whose icon the set does not know. */
export const defaultIconName = 'GridView';
/** The icon of the default workspace when its own name is not an icon of the set. */
export const defaultWorkspaceIconName = 'Inbox';

export interface WorkspaceIconSource {
  icon: string | null;
  isDefault: boolean;
}

/** The name of the icon a workspace shows, given whether the icon set holds a name. */
export function workspaceIconName(workspace: WorkspaceIconSource, hasIcon: (name: string) => boolean): string {
  if (typeof workspace.icon === 'string' && workspace.icon !== '' && hasIcon(workspace.icon)) return workspace.icon;
  return workspace.isDefault ? defaultWorkspaceIconName : defaultIconName;
}

/** The name the icon picker's button shows: the chosen one, or the default when none is chosen. */
export function pickerButtonIconName(selectedIcon: string | null): string {
  return selectedIcon ? selectedIcon : defaultIconName;
}
