import { createTheme, type Theme } from '@mui/material/styles';
import { paletteFor, neutral, type ColorScheme } from './palette';

const pressedShadow = 'inset 0 1px 2px rgba(0, 0, 0, 0.15)';
const pressTransitions = 'background-color 0.15s ease, box-shadow 0.1s ease';
const popupSurface = { boxShadow: 'none', border: `1px solid ${neutral[200]}` };

// The kit's scale built for a 12 px base: every style left alone here is 12/14 of its Material size.
const typography = {
  fontFamily: '"IBM Plex Sans", sans-serif',
  fontSize: 12,
  h1: { fontSize: '1.5rem', fontWeight: 600, lineHeight: 1.167, letterSpacing: 0 },
  h2: { fontSize: '1.25rem', fontWeight: 600, lineHeight: 1.2, letterSpacing: 0 },
  h3: { fontSize: '1rem', fontWeight: 600, lineHeight: 1.167, letterSpacing: 0 },
  h4: { letterSpacing: 0 },
  h5: { letterSpacing: 0 },
  h6: { letterSpacing: 0 },
  subtitle1: { letterSpacing: 0 },
  subtitle2: { fontSize: '0.75rem', fontWeight: 500, lineHeight: 1.57, letterSpacing: 0 },
  body1: { fontSize: '0.8125rem', fontWeight: 400, lineHeight: 1.5, letterSpacing: 0 },
  body2: { fontSize: '0.75rem', fontWeight: 400, lineHeight: 1.43, letterSpacing: 0 },
  button: { fontWeight: 500, textTransform: 'none' as const, letterSpacing: 0 },
  caption: { letterSpacing: 0 },
  overline: { letterSpacing: 0 },
};

const scrollbars = {
  '*::-webkit-scrollbar': { width: 8, height: 8 },
  '*::-webkit-scrollbar-track': { background: 'transparent' },
  '*::-webkit-scrollbar-corner': { background: 'transparent' },
  '*::-webkit-scrollbar-thumb': { background: '#c1c1c1', borderRadius: 4 },
  '*::-webkit-scrollbar-thumb:hover': { background: '#a8a8a8' },
};

export function createAppTheme(scheme: ColorScheme): Theme {
  return createTheme({
    palette: paletteFor(scheme),
    typography,
    shape: { borderRadius: 4 },
    spacing: 8,
    components: {
      MuiCssBaseline: {
        styleOverrides: {
          // Percentages, unlike viewport units, keep a zoomed page inside the window.
          'html, body, #root': { height: '100%' },
          body: { userSelect: 'none', WebkitUserSelect: 'none' },
          '.selectable, .selectable *': { userSelect: 'text', WebkitUserSelect: 'text' },
          ...scrollbars,
        },
      },
      MuiButtonBase: { defaultProps: { disableRipple: true } },
      MuiButton: {
        defaultProps: { disableElevation: true },
        styleOverrides: {
          root: {
            textTransform: 'none',
            fontWeight: 500,
            transition: pressTransitions,
            '&:active': { boxShadow: pressedShadow },
          },
        },
      },
      MuiIconButton: {
        styleOverrides: {
          root: { borderRadius: 4, transition: pressTransitions, '&:active': { boxShadow: pressedShadow } },
        },
      },
      MuiListItemButton: {
        styleOverrides: { root: { '&:active': { boxShadow: 'inset 0 1px 2px rgba(0, 0, 0, 0.1)' } } },
      },
      MuiPaper: { defaultProps: { elevation: 0 } },
      MuiPopover: { styleOverrides: { paper: popupSurface } },
      MuiMenu: { styleOverrides: { paper: popupSurface } },
      MuiAutocomplete: { styleOverrides: { paper: popupSurface } },
      MuiOutlinedInput: {
        styleOverrides: {
          notchedOutline: { transition: 'border-color 0.15s ease' },
          root: { '&.Mui-focused .MuiOutlinedInput-notchedOutline': { borderWidth: 1 } },
        },
      },
      MuiTooltip: { defaultProps: { arrow: true } },
      MuiTableCell: { styleOverrides: { root: { borderBottom: 'none', padding: '6px 12px' } } },
    },
  });
}
