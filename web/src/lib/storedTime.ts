// Creation times come as the store's UTC text ("2025-01-31 14:05:09", no zone) or, for records made in
// memory, as RFC 3339. Engines disagree on how Date.parse reads the first, so both are read by hand.

const pattern = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(Z|[+-]\d{2}:?\d{2})?$/i;

/** The instant in epoch milliseconds, or null for text of another form. A text without a zone is UTC. */
export function parseStoredTime(text: string): number | null {
  const m = pattern.exec(text.trim());
  if (!m) return null;
  const [, y, mo, d, h, mi, s, frac, zone] = m;
  const millis = frac ? Number(frac.slice(0, 3).padEnd(3, '0')) : 0;
  const utc = Date.UTC(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(s), millis);
  let offsetMinutes = 0;
  if (zone && zone.toUpperCase() !== 'Z') {
    const sign = zone.startsWith('-') ? -1 : 1;
    const digits = zone.slice(1).replace(':', '');
    offsetMinutes = sign * (Number(digits.slice(0, 2)) * 60 + Number(digits.slice(2)));
  }
  const ms = utc - offsetMinutes * 60_000;
  return Number.isNaN(ms) ? null : ms;
}

/** The date alone in the locale's default short form (12/14/2025 in US English); unreadable text as it is. */
export function formatStoredDate(text: string, locale?: string, timeZone?: string): string {
  const ms = parseStoredTime(text);
  if (ms === null) return text;
  const date = new Date(ms);
  if (Number.isNaN(date.getTime())) return text;
  return new Intl.DateTimeFormat(locale, { timeZone }).format(date);
}
