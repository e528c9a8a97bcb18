import { useEffect, type ReactNode } from 'react';
import CssBaseline from '@mui/material/CssBaseline';
import { ThemeProvider, type Theme } from '@mui/material/styles';
import { dropFailure } from '@/lib/backend/failures';
import { setShellTheme } from '@/platform/shell';
import type { ColorScheme } from './palette';
import { createAppTheme } from './theme';
import { useColorSchemeInUse, useThemeMode } from './themeMode';

const themes: Partial<Record<ColorScheme, Theme>> = {};

function themeFor(scheme: ColorScheme): Theme {
  return (themes[scheme] ??= createAppTheme(scheme));
}

export function AppThemeProvider({ children }: { children: ReactNode }) {
  const mode = useThemeMode();
  const scheme = useColorSchemeInUse();
  // The menu bar above the page is the shell's: it takes the mode, not the scheme, since the web view's
  // system appearance follows the shell's setting and a forced dark there would read as a dark system.
  useEffect(() => {
    void dropFailure(
      setShellTheme(mode === 'system' ? null : mode),
      'the page keeps its theme when the menu bar cannot follow',
    );
  }, [mode]);
  return (
    <ThemeProvider theme={themeFor(scheme)}>
      <CssBaseline />
      {children}
    </ThemeProvider>
  );
}
