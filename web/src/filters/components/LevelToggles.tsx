import BugReportOutlined from '@mui/icons-material/BugReportOutlined';
import DangerousOutlined from '@mui/icons-material/DangerousOutlined';
import InfoOutlined from '@mui/icons-material/InfoOutlined';
import WarningAmberOutlined from '@mui/icons-material/WarningAmberOutlined';
import Badge from '@mui/material/Badge';
import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import type { SvgIconProps } from '@mui/material/SvgIcon';
import type { ComponentType } from 'react';
import { compactCount } from '@/lib/compactCount';
import { levelNames } from '@/lib/filterEdits/levelToggle';
import { FatalLevelIcon } from '@/lib/system-tags';

const levelLook: Record<string, { icon: ComponentType<SvgIconProps>; color: string; name: string }> = {
  info: { icon: InfoOutlined, color: 'text.secondary', name: 'Info' },
  debug: { icon: BugReportOutlined, color: 'text.secondary', name: 'Debug' },
  warn: { icon: WarningAmberOutlined, color: 'warning.main', name: 'Warn' },
  error: { icon: DangerousOutlined, color: 'error.main', name: 'Error' },
  fatal: { icon: FatalLevelIcon, color: 'error.dark', name: 'Fatal' },
};

interface Props {
  selectedLevels: readonly string[];
  levelCounts: Readonly<Record<string, number>>;
  onToggleLevel: (level: string) => void;
}

/** Five icon toggles with the project's count of each level as a compact badge. */
export function LevelToggles({ selectedLevels, levelCounts, onToggleLevel }: Props) {
  return (
    <Box role="group" aria-label="Levels" sx={{ display: 'flex', gap: 0.25 }}>
      {levelNames.map((level) => {
        const { icon: Icon, color, name } = levelLook[level]!;
        const on = selectedLevels.includes(level);
        const count = levelCounts[level] ?? 0;
        return (
          <IconButton
            key={level}
            size="small"
            aria-label={name}
            aria-pressed={on}
            data-level={level}
            onClick={() => onToggleLevel(level)}
            sx={{ color: on ? color : 'text.disabled' }}
          >
            <Badge
              badgeContent={count > 0 ? compactCount(count) : 0}
              max={Number.MAX_SAFE_INTEGER}
              invisible={count <= 0}
              sx={{
                '& .MuiBadge-badge': {
                  fontSize: 10,
                  height: 16,
                  minWidth: 16,
                  px: 0.5,
                  color: on ? '#fff' : 'text.disabled',
                  bgcolor: on ? color : 'action.disabledBackground',
                },
              }}
            >
              <Icon fontSize="small" />
            </Badge>
          </IconButton>
        );
      })}
    </Box>
  );
}
