import GlobalStyles from '@mui/material/GlobalStyles';
import { alpha } from '@mui/material/styles';
import { timeCellFont } from '@/logs/utils/columns';
import { tintAlpha, tintSteps } from '@/logs/utils/tintSteps';

// The log table's look as one style sheet under its class, written once per theme. While following a
// stream the list mounts and unmounts rows every frame; cells that name a class cost nothing to style,
// where a style object per cell is serialised and hashed again for every row that mounts.

export const logTableClass = 'log-table';

/** Class names of the cells. */
export const cell = {
  mono: 'log-mono',
  time: 'log-time',
  message: 'log-message',
  toggles: 'log-toggles',
  tags: 'log-tags',
  tagChips: 'log-tag-chips',
  expand: 'log-expand',
  chip: 'log-chip',
  moreChip: 'log-more-chip',
  check: 'log-check',
  rowCheck: 'log-row-check',
} as const;

/** A log row's height; the list takes it as every row's size until it has measured them. */
export const rowHeight = 26;

// The selected and new-row tints are one green.
const tintRgb = '34, 197, 94';
const selectedTint = `rgba(${tintRgb}, 0.06)`;
// The new-row tint, one rule for each step of its fade.
const newTints = Object.fromEntries(
  Array.from({ length: tintSteps }, (_, i) => [
    `& tr[data-new="${i + 1}"] > td`,
    { backgroundColor: `rgba(${tintRgb}, ${tintAlpha(i + 1).toFixed(4)})` },
  ]),
);
const oneLine = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' } as const;

export const logTableStyles = (
  <GlobalStyles
    styles={(theme) => ({
      [`table.${logTableClass}`]: {
        width: '100%',
        tableLayout: 'fixed',
        borderCollapse: 'collapse',
        fontSize: 13,
        // A word spacing too small to see keeps WebKit from caching the width of each short word it lays
        // out: the cache grows until it holds half a million words, and a stream's rows bring new numbers
        // and ids without end (about 1 MiB a minute at 100 records a second). Text with word spacing is
        // measured without it.
        '& td': {
          padding: theme.spacing(0.25, 0.5),
          verticalAlign: 'middle',
          height: rowHeight,
          wordSpacing: '0.001px',
        },
        '& th': {
          padding: theme.spacing(0.5),
          textAlign: 'left',
          fontWeight: 700,
          backgroundColor: theme.palette.background.default,
          ...oneLine,
        },
        '& tr[data-selected] > td': { backgroundColor: selectedTint },
        // While a row is new, its tint governs its background over the selected one.
        ...newTints,
        [`& td.${cell.mono}`]: {
          ...oneLine,
          fontFamily: 'monospace',
          fontSize: 12,
          color: theme.palette.text.secondary,
        },
        [`& td.${cell.time}`]: { fontFamily: timeCellFont.family, fontSize: timeCellFont.size },
        [`& td.${cell.message}`]: oneLine,
        [`& td.${cell.toggles}`]: { cursor: 'pointer' },
        [`& td.${cell.tags}`]: { overflow: 'hidden', whiteSpace: 'nowrap' },
        // Chips shorten their text rather than being cut at the cell's edge, so the +n chip stays in view.
        [`& .${cell.tagChips}`]: { display: 'flex', gap: theme.spacing(0.5), minWidth: 0 },
        [`& .${cell.expand}`]: { cursor: 'pointer', display: 'flex', alignItems: 'center' },
        [`& .${cell.chip}`]: { height: 20, minWidth: 0, flexShrink: 1 },
        [`& .${cell.moreChip}`]: { height: 20, flexShrink: 0 },
        [`& .${cell.check}`]: { padding: theme.spacing(0.25) },
        // The small checkbox's look, for the rows' plain one.
        [`& .${cell.rowCheck}`]: {
          // A block of its own: on the cell's line it would raise the row above its height.
          position: 'relative',
          display: 'flex',
          width: 'fit-content',
          padding: theme.spacing(0.25),
          borderRadius: '50%',
          color: theme.palette.text.secondary,
          '& > input': {
            position: 'absolute',
            inset: 0,
            width: '100%',
            height: '100%',
            margin: 0,
            padding: 0,
            opacity: 0,
            cursor: 'pointer',
            zIndex: 1,
          },
          // The small icon's size, as the header's checkbox draws it.
          '& > svg': {
            width: theme.typography.pxToRem(20),
            height: theme.typography.pxToRem(20),
            fill: 'currentColor',
            flexShrink: 0,
          },
          '&[data-checked]': { color: theme.palette.primary.main },
          '&[data-disabled]': { color: theme.palette.action.disabled },
          '&[data-disabled] > input': { cursor: 'default' },
          '&:has(> input:focus-visible)': {
            backgroundColor: alpha(theme.palette.primary.main, theme.palette.action.focusOpacity),
          },
          '&:hover:not([data-disabled])': {
            backgroundColor: alpha(theme.palette.primary.main, theme.palette.action.hoverOpacity),
          },
        },
      },
    })}
  />
);
