/** The name a new-workspace form sends: the typed text without surrounding blanks, or null when none is left. */
export function submittedName(typed: string): string | null {
  const trimmed = typed.trim();
  return trimmed === '' ? null : trimmed;
}
