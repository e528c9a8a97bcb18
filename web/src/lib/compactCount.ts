// Badge text for a count of at least 1: 999, 1k, 1.5k, 12.3k, 1M, 2.5M. Never capped.
export function compactCount(n: number): string {
  if (n < 1000) return String(n);
  if (n < 1_000_000) return scaled(n / 1000, 'k');
  return scaled(n / 1_000_000, 'M');
}

function scaled(q: number, unit: string): string {
  if (Number.isInteger(q)) return `${q}${unit}`;
  // The tenth nearest to the double as it lies, ties upward, is exactly what toFixed gives: 1150 / 1000 lies
  // just below 1.15 and reads 1.1k, while 1250 / 1000 is 1.25 exactly and reads 1.3k. Scaling by ten first
  // would round 11.4999… up to 11.5 and read 1.2k.
  return `${q.toFixed(1)}${unit}`;
}
