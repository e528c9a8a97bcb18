import type { ReactNode } from 'react';
import CssBaseline from '@mui/material/CssBaseline';
import { ThemeProvider, type Theme } from '@mui/material/styles';
import type { ColorScheme } from './palette';
import { createAppTheme } from './theme';
import { useColorSchemeInUse } from './themeMode';

const themes: Partial<Record<ColorScheme, Theme>> = {};

function themeFor(scheme: ColorScheme): Theme {
  return (themes[scheme] ??= createAppTheme(scheme));
}

export function AppThemeProvider({ children }: { children: ReactNode }) {
  const scheme = useColorSchemeInUse();
  return (
    <ThemeProvider theme={themeFor(scheme)}>
      <CssBaseline />
      {children}
    </ThemeProvider>
  );
}
