/** The route's segment read as a decimal integer; anything else is not a number and reaches the command as null. */
export function parseLogId(segment: string): number {
  return /^-?\d+$/.test(segment) ? Number(segment) : Number.NaN;
}
