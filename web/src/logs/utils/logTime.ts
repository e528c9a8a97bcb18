// Timestamps are epoch milliseconds from stored records; a date object holds only ±8.64e15 ms, and formatting
// or ISO text of a date outside it throws, so such a value is shown as its number.

const maxDateMs = 8.64e15;

export function isCalendarTime(ms: number): boolean {
  return typeof ms === 'number' && Number.isFinite(ms) && Math.abs(ms) <= maxDateMs;
}

const timeOfDay = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', second: '2-digit' });

/** The local time of day in the user's locale, or the raw number when it has no calendar date. */
export function timeOfDayText(ms: number): string {
  return isCalendarTime(ms) ? timeOfDay.format(ms) : String(ms);
}

/**
 * The widest time of day the running locale writes, as `measure` sizes text: one time in every hour, so
 * that both day periods of a 12-hour clock and every hour's digits count.
 */
export function widestTimeOfDay(measure: (text: string) => number, format = timeOfDayText): number {
  let widest = 0;
  for (let hour = 0; hour < 24; hour++) {
    widest = Math.max(widest, measure(format(new Date(2000, 0, 1, hour, 58, 58).getTime())));
  }
  return widest;
}

/** YYYY-MM-DDTHH:mm:ss.sssZ, or null when the value has no calendar date. */
export function isoText(ms: number): string | null {
  return isCalendarTime(ms) ? new Date(ms).toISOString() : null;
}
