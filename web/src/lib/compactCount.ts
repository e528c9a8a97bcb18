// Badge text for a count of at least 1: 999, 1k, 1.5k, 12.3k, 1M, 2.5M. Never capped.
export function compactCount(n: number): string {
  if (n < 1000) return String(n);
  if (n < 1_000_000) return scaled(n / 1000, 'k');
  return scaled(n / 1_000_000, 'M');
}

function scaled(q: number, unit: string): string {
  if (Number.isInteger(q)) return `${q}${unit}`;
  // The nearest tenth, ties upward: 1250 reads 1.3k (toFixed would round the double 1.25 as it lies).
  const tenths = Math.floor(q * 10 + 0.5);
  return `${Math.floor(tenths / 10)}.${tenths % 10}${unit}`;
}
