// The inspector's time: date and time of day in the user's locale and zone, then the milliseconds.

const parts: Intl.DateTimeFormatOptions = {
  year: 'numeric',
  month: 'short',
  day: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
};

/** Dates reach only ±8.64e15 ms; a stored timestamp beyond that is shown as its number rather than failing. */
export function formatInspectorTime(ms: number, locale?: string, timeZone?: string): string {
  const date = new Date(ms);
  if (Number.isNaN(date.getTime())) return String(ms);
  const text = new Intl.DateTimeFormat(locale, { ...parts, timeZone }).format(date);
  const millis = ((ms % 1000) + 1000) % 1000;
  return `${text}.${String(Math.trunc(millis)).padStart(3, '0')}`;
}
