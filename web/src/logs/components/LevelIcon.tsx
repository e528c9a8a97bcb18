import BugReportOutlined from '@mui/icons-material/BugReportOutlined';
import DangerousOutlined from '@mui/icons-material/DangerousOutlined';
import InfoOutlined from '@mui/icons-material/InfoOutlined';
import WarningAmberOutlined from '@mui/icons-material/WarningAmberOutlined';
import { useTheme } from '@mui/material/styles';
import { FatalLevelIcon } from '@/lib/system-tags';
import { levelColor } from '@/lib/theme/levelColors';

const icons = {
  info: InfoOutlined,
  debug: BugReportOutlined,
  warn: WarningAmberOutlined,
  error: DangerousOutlined,
  fatal: FatalLevelIcon,
} as const;

export function LevelIcon({ level }: { level: string }) {
  const theme = useTheme();
  const key = level.toLowerCase();
  const Icon = Object.hasOwn(icons, key) ? icons[key as keyof typeof icons] : InfoOutlined;
  // An inline style: icons mount with every row that scrolls into view, and a style object would be
  // serialised for each.
  return <Icon titleAccess={level} style={{ fontSize: 16, display: 'block', color: levelColor(theme, level) }} />;
}
