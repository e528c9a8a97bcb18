import type { PaletteOptions } from '@mui/material/styles';

export type ColorScheme = 'light' | 'dark';

export const neutral = {
  50: '#FAFAFA',
  100: '#F5F5F5',
  200: '#E5E5E5',
  300: '#D4D4D4',
  400: '#A3A3A3',
  500: '#737373',
  600: '#525252',
  700: '#404040',
  800: '#262626',
  900: '#171717',
} as const;

export const green = { 400: '#4ADE80', 500: '#22C55E', 600: '#16A34A' } as const;

// Material's own status colours, written out so that a kit upgrade cannot shift them.
const status = {
  light: {
    error: { main: '#d32f2f', light: '#ef5350', dark: '#c62828' },
    warning: { main: '#ed6c02', light: '#ff9800', dark: '#e65100' },
    info: { main: '#0288d1', light: '#03a9f4', dark: '#01579b' },
    success: { main: '#2e7d32', light: '#4caf50', dark: '#1b5e20' },
  },
  dark: {
    error: { main: '#f44336', light: '#e57373', dark: '#d32f2f' },
    warning: { main: '#ffa726', light: '#ffb74d', dark: '#f57c00' },
    info: { main: '#29b6f6', light: '#4fc3f7', dark: '#0288d1' },
    success: { main: '#66bb6a', light: '#81c784', dark: '#388e3c' },
  },
} as const;

const primary = { main: green[500], light: green[400], dark: green[600], contrastText: '#FFFFFF' };

export function paletteFor(scheme: ColorScheme): PaletteOptions {
  if (scheme === 'light') {
    return {
      mode: 'light',
      primary,
      secondary: { main: neutral[600], light: neutral[500], dark: neutral[700] },
      ...status.light,
      grey: neutral,
      background: { default: neutral[100], paper: neutral[50] },
      divider: neutral[200],
      text: { primary: neutral[900], secondary: neutral[600], disabled: neutral[400] },
      action: { hover: neutral[100], selected: neutral[200], focus: neutral[100] },
    };
  }
  return {
    mode: 'dark',
    primary,
    secondary: { main: neutral[400], light: neutral[300], dark: neutral[500] },
    ...status.dark,
    grey: neutral,
    background: { default: neutral[900], paper: neutral[800] },
    divider: neutral[700],
    text: { primary: neutral[50], secondary: neutral[400], disabled: neutral[600] },
    action: { hover: neutral[800], selected: neutral[700], focus: neutral[800] },
  };
}
