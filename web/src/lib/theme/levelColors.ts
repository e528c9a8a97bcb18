import type { Theme } from '@mui/material/styles';

type LevelRole = 'text.secondary' | 'warning.main' | 'error.main' | 'error.dark';

export const levelColorRoles = {
  info: 'text.secondary',
  debug: 'text.secondary',
  warn: 'warning.main',
  error: 'error.main',
  fatal: 'error.dark',
} as const satisfies Record<string, LevelRole>;

const roles: Readonly<Record<string, LevelRole>> = levelColorRoles;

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

// Levels are matched without regard to case; one the map lacks ("trace") is coloured like info.
export function levelColor(theme: Theme, level: string): string {
  const key = level.toLowerCase();
  const role = (Object.hasOwn(roles, key) ? roles[key] : undefined) ?? levelColorRoles.info;
  return roleColor(theme, role);
}
