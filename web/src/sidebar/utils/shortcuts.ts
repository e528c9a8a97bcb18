// The keyboard shortcuts the dialog lists; the keys themselves are the application menu's accelerators.

export interface ShortcutGroup {
  title: string;
  rows: ReadonlyArray<readonly [label: string, key: string]>;
}

const table: readonly ShortcutGroup[] = [
  {
    title: 'General',
    rows: [
      ['Settings', ','],
      ['New Window', 'N'],
      ['Quick Switch', 'K'],
      ['Keyboard Shortcuts', '/'],
    ],
  },
  {
    title: 'View',
    rows: [
      ['Toggle Sidebar', 'B'],
      ['Zoom In', '='],
      ['Zoom Out', '-'],
      ['Actual Size', '0'],
      ['Refresh Logs', 'R'],
    ],
  },
  {
    title: 'Navigation',
    rows: [
      ['Back', '['],
      ['Forward', ']'],
    ],
  },
  {
    title: 'Filter',
    rows: [
      ['New Filter', 'Shift+N'],
      ['Save Filter', 'S'],
      ['Toggle Info', '1'],
      ['Toggle Debug', '2'],
      ['Toggle Warn', '3'],
      ['Toggle Error', '4'],
    ],
  },
  {
    title: 'Logs',
    rows: [
      ['Export Logs', 'E'],
      ['Copy Selected', 'Shift+C'],
      ['Pause/Resume Live Tail', 'P'],
      ['Scroll to Top', '\u2191'],
      ['Scroll to Bottom', '\u2193'],
      ['Select All Logs', 'A'],
    ],
  },
];

/** "⌘" where the web view reports a Mac platform, "Ctrl" everywhere else. */
export function modifierText(platform: string): string {
  return platform.toUpperCase().includes('MAC') ? '\u2318' : 'Ctrl';
}

/** The table with each key written after the modifier: "Ctrl+K". */
export function shortcutGroups(modifier: string): ShortcutGroup[] {
  return table.map((group) => ({
    title: group.title,
    rows: group.rows.map(([label, key]) => [label, `${modifier}+${key}`] as const),
  }));
}
