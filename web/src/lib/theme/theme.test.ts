import { describe, expect, it } from 'vitest';
import { levelColor } from './levelColors';
import { createAppTheme } from './theme';
import { parseThemeMode, resolveScheme } from './themeMode';

const light = createAppTheme('light');
const dark = createAppTheme('dark');

describe('palettes', () => {
  it.each([
    ['background.default', '#F5F5F5', '#171717'],
    ['background.paper', '#FAFAFA', '#262626'],
    ['divider', '#E5E5E5', '#404040'],
    ['text.primary', '#171717', '#FAFAFA'],
    ['text.secondary', '#525252', '#A3A3A3'],
    ['text.disabled', '#A3A3A3', '#525252'],
    ['action.hover', '#F5F5F5', '#262626'],
    ['action.selected', '#E5E5E5', '#404040'],
    ['primary.main', '#22C55E', '#22C55E'],
    ['secondary.main', '#525252', '#A3A3A3'],
    ['warning.main', '#ed6c02', '#ffa726'],
    ['error.main', '#d32f2f', '#f44336'],
    ['error.dark', '#c62828', '#d32f2f'],
  ])('%s is %s light and %s dark', (role, lightColour, darkColour) => {
    const read = (palette: object) =>
      role.split('.').reduce<unknown>((node, part) => (node as Record<string, unknown>)[part], palette);
    expect(read(light.palette)).toBe(lightColour);
    expect(read(dark.palette)).toBe(darkColour);
  });
});

describe('level colours', () => {
  it.each([
    ['info', '#525252', '#A3A3A3'],
    ['debug', '#525252', '#A3A3A3'],
    ['warn', '#ed6c02', '#ffa726'],
    ['WARN', '#ed6c02', '#ffa726'],
    ['error', '#d32f2f', '#f44336'],
    ['fatal', '#c62828', '#d32f2f'],
    ['trace', '#525252', '#A3A3A3'],
    ['constructor', '#525252', '#A3A3A3'],
  ])('%s', (level, lightColour, darkColour) => {
    expect(levelColor(light, level)).toBe(lightColour);
    expect(levelColor(dark, level)).toBe(darkColour);
  });
});

describe('type scale', () => {
  it.each([
    ['h1', '1.5rem', 600],
    ['h3', '1rem', 600],
    ['h4', '1.8214rem', 400],
    ['h6', '1.0714rem', 500],
    ['subtitle1', '0.8571rem', 400],
    ['body1', '0.8125rem', 400],
    ['body2', '0.75rem', 400],
    ['button', '0.75rem', 500],
    ['caption', '0.6429rem', 400],
  ] as const)('%s is %s at weight %d, without letter spacing', (variant, size, weight) => {
    const style = light.typography[variant];
    expect(Number.parseFloat(String(style.fontSize))).toBeCloseTo(Number.parseFloat(size), 4);
    expect(style.fontWeight).toBe(weight);
    expect(style.letterSpacing ?? 0).toBe(0);
  });
});

describe('theme mode', () => {
  it.each([
    [null, 'system'],
    ['light', 'light'],
    ['dark', 'dark'],
    ['system', 'system'],
    ['auto', 'system'],
    ['Dark', 'system'],
  ])('stored %j reads as %s', (text, mode) => {
    expect(parseThemeMode(text)).toBe(mode);
  });

  it.each([
    ['light', true, 'light'],
    ['dark', false, 'dark'],
    ['system', true, 'dark'],
    ['system', false, 'light'],
  ] as const)('%s with dark system %s uses %s', (mode, prefersDark, scheme) => {
    expect(resolveScheme(mode, prefersDark)).toBe(scheme);
  });
});
