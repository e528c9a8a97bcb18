import BugReportOutlined from '@mui/icons-material/BugReportOutlined';
import DangerousOutlined from '@mui/icons-material/DangerousOutlined';
import InfoOutlined from '@mui/icons-material/InfoOutlined';
import WarningAmberOutlined from '@mui/icons-material/WarningAmberOutlined';
import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import { useTheme } from '@mui/material/styles';
import type { SvgIconProps } from '@mui/material/SvgIcon';
import type { ComponentType } from 'react';
import { compactCount } from '@/lib/compactCount';
import { levelNames } from '@/lib/filters/levelToggle';
import { FatalLevelIcon } from '@/lib/system-tags';
import { levelColor } from '@/lib/theme/levelColors';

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
  const theme = useTheme();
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
            sx={{ color: on ? color : 'text.disabled', borderRadius: 1, px: 0.5 }}
          >
            <Icon fontSize="small" />
            {count > 0 && (
              // Beside the icon, raised to its top right: a badge drawn over the icon hid which level it was.
              <Box
                component="span"
                data-badge=""
                sx={{
                  alignSelf: 'flex-start',
                  ml: 0.25,
                  mt: -0.5,
                  px: 0.5,
                  minWidth: 16,
                  height: 16,
                  borderRadius: 8,
                  fontSize: 10,
                  fontWeight: 500,
                  lineHeight: '16px',
                  textAlign: 'center',
                  boxSizing: 'border-box',
                  // White on a light level colour (the dark scheme's), and the disabled text colour on the
                  // disabled ground, could not be read: the contrast text, and the secondary text when off.
                  color: on ? theme.palette.getContrastText(levelColor(theme, level)) : 'text.secondary',
                  bgcolor: on ? color : 'action.disabledBackground',
                }}
              >
                {compactCount(count)}
              </Box>
            )}
          </IconButton>
        );
      })}
    </Box>
  );
}
