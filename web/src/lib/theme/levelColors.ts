import type { Theme } from '@mui/material/styles';

type LevelRole = 'text.secondary' | 'warning.main' | 'error.main' | 'error.dark';

export const levelColorRoles: Readonly<Record<string, LevelRole>> = {
  info: 'text.secondary',
  debug: 'text.secondary',
  warn: 'warning.main',
  error: 'error.main',
  fatal: 'error.dark',
};

function roleColor(theme: Theme, role: LevelRole): string {
  switch (role) {
    case 'text.secondary':
      return theme.palette.text.secondary;
    case 'warning.main':
      return theme.palette.warning.main;
    case 'error.main':
      return theme.palette.error.main;
    case 'error.dark':
      return theme.palette.error.dark;
  }
}

// Levels are matched without regard to case; one the map lacks ('trace') is coloured like info.
export function levelColor(theme: Theme, level: string): string {
  const role = Object.hasOwn(levelColorRoles, level.toLowerCase())
    ? levelColorRoles[level.toLowerCase()]
    : levelColorRoles.info;
  return roleColor(theme, role ?? 'text.secondary');
}
