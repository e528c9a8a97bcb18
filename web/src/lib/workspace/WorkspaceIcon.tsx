import Box from '@mui/material/Box';
import { hasIcon, lookupIcon, useIconSetVersion } from './iconSet';
import { workspaceIconName, type WorkspaceIconSource } from './iconRule';

interface IconByNameProps {
  name: string;
  /** Width and height in pixels. */
  size: number;
}

/** The icon of a name at a size; nothing when the set holds no such icon, a blank square while loading. */
export function IconByName({ name, size }: IconByNameProps) {
  useIconSetVersion();
  const Icon = lookupIcon(name);
  if (Icon === undefined) return <Box component="span" sx={{ display: 'inline-block', width: size, height: size }} />;
  if (Icon === null) return null;
  return <Icon sx={{ fontSize: size }} data-icon={name} />;
}

/** A workspace's icon: its own icon when the set holds it, else the default workspace's or the general one. */
export function WorkspaceIcon({ workspace, size = 18 }: { workspace: WorkspaceIconSource; size?: number }) {
  useIconSetVersion();
  const own = workspace.icon ? hasIcon(workspace.icon) : false;
  if (own === undefined) return <Box component="span" sx={{ display: 'inline-block', width: size, height: size }} />;
  return <IconByName name={workspaceIconName(workspace, (name) => hasIcon(name) === true)} size={size} />;
}
