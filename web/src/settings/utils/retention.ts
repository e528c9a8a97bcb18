// Retention days as typed into a number field: empty means "no limit of its own", otherwise a whole number
// of days of at least 1 that the store can hold (a signed 32-bit integer).

export const retentionInvalidText = 'Must be a positive whole number';
const maxRetentionDays = 2147483647;

/**
 * Stands for a field whose text the browser cannot read as a number (such as "1.2.3", which a number field
 * reports as ""): it must count as invalid rather than as an empty field.
 */
export const unreadableRetention = '\u0000unreadable';

export type RetentionReading = { valid: true; days: number | null } | { valid: false };

export function readRetention(text: string): RetentionReading {
  const trimmed = text.trim();
  if (trimmed === '') return { valid: true, days: null };
  // Digits only, with an optional fraction of zeros: no sign, exponent or other fraction.
  const match = /^(\d+)(?:\.0*)?$/.exec(trimmed);
  if (!match) return { valid: false };
  const days = Number(match[1]);
  if (days < 1 || days > maxRetentionDays) return { valid: false };
  return { valid: true, days };
}

export function isRetentionValid(text: string): boolean {
  return readRetention(text).valid;
}

/** A stored retention as the field shows it. */
export function retentionText(days: number | null): string {
  return days === null ? '' : String(days);
}

/** The draft a number field's input event gives: its value, or the unreadable mark when it holds bad input. */
export function retentionFromInput(input: HTMLInputElement): string {
  return input.validity.badInput ? unreadableRetention : input.value;
}
