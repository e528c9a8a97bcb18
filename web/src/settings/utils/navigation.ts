import type { SvgIconComponent } from '@mui/icons-material';
import ExtensionOutlined from '@mui/icons-material/ExtensionOutlined';
import FolderOutlined from '@mui/icons-material/FolderOutlined';
import InfoOutlined from '@mui/icons-material/InfoOutlined';
import PaletteOutlined from '@mui/icons-material/PaletteOutlined';
import StorageOutlined from '@mui/icons-material/StorageOutlined';
import ViewInAr from '@mui/icons-material/ViewInAr';

export interface SettingsEntry {
  label: string;
  path: string;
  icon: SvgIconComponent;
}

export const settingsEntries: readonly SettingsEntry[] = [
  { label: 'Workspaces', path: '/settings/workspaces', icon: ViewInAr },
  { label: 'Projects', path: '/settings/projects', icon: FolderOutlined },
  { label: 'Appearance', path: '/settings/appearance', icon: PaletteOutlined },
  { label: 'Integrations', path: '/settings/integrations', icon: ExtensionOutlined },
  { label: 'Data Management', path: '/settings/data', icon: StorageOutlined },
  { label: 'About & Help', path: '/settings/about', icon: InfoOutlined },
];

/** An entry is selected for every path under it, so the page of one project selects "Projects". */
export function isEntrySelected(pathname: string, entryPath: string): boolean {
  return pathname.startsWith(entryPath);
}
