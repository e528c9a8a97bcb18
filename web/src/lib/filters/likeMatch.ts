// The backend searches messages with SQLite's `message LIKE '%' || search || '%'` (no ESCAPE), and the
// page must keep exactly the rows it would return: "%" matches any run of characters, "_" one character
// (a code point), ASCII letters match either case, every other character only itself. SQLite reads both
// texts up to their first NUL.

/** Whether a message matches the search; compiled once per search, called for every loaded row. */
export type MessageMatcher = (message: string) => boolean;

const asciiLetter = /^[A-Za-z]$/;
const asciiDigit = /^[0-9]$/;

/** One run between two "%": a fixed-length regular expression, so no search backtracks across runs. */
function runSource(run: string): string {
  let source = '';
  for (const ch of run) {
    if (ch === '_') source += '[\\s\\S]';
    else if (asciiLetter.test(ch)) source += `[${ch.toLowerCase()}${ch.toUpperCase()}]`;
    else if (asciiDigit.test(ch)) source += ch;
    else source += `\\u{${ch.codePointAt(0)!.toString(16)}}`;
  }
  return source;
}

export function likeMatcher(search: string): MessageMatcher {
  const nul = search.indexOf('\0');
  // A NUL ends the pattern there, closing "%" included, so the last run must then end the message.
  const runs = (nul < 0 ? search : search.slice(0, nul)).split('%');
  const anchored = nul >= 0 && runs.at(-1) !== '';
  const wanted = runs.filter((run) => run !== '');
  if (wanted.length === 0) return () => true;
  const last = wanted.length - 1;
  // Each run is found at its leftmost place after the one before: with "%" on both sides of every run,
  // that finds a match whenever one exists, in one pass per run.
  const finders = wanted.map((run, i) => new RegExp(runSource(run) + (anchored && i === last ? '$' : ''), 'gu'));
  return (message) => {
    const end = message.indexOf('\0');
    const text = end < 0 ? message : message.slice(0, end);
    let from = 0;
    for (const finder of finders) {
      finder.lastIndex = from;
      if (!finder.test(text)) return false;
      from = finder.lastIndex;
    }
    return true;
  };
}
