// The inspector's time: date and time of day to the millisecond in the user's locale and zone. The locale
// places the milliseconds itself, beside the seconds (02:17:05.123 PM, not 02:17:05 PM.123).

const parts: Intl.DateTimeFormatOptions = {
  year: 'numeric',
  month: 'short',
  day: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
  fractionalSecondDigits: 3,
};

/** Dates reach only ±8.64e15 ms; a stored timestamp beyond that is shown as its number rather than failing. */
export function formatInspectorTime(ms: number, locale?: string, timeZone?: string): string {
  const date = new Date(ms);
  if (Number.isNaN(date.getTime())) return String(ms);
  return new Intl.DateTimeFormat(locale, { ...parts, timeZone }).format(date);
}
