// Search parameters are plain texts: a workspace id such as "123" or "true" stays the text it is, and URLs
// read as they would anywhere else. Typed parameters (the filter page's `edit`) are read by their routes.

export function parseSearch(searchStr: string): Record<string, string> {
  return Object.fromEntries(new URLSearchParams(searchStr));
}

export function stringifySearch(search: Record<string, unknown>): string {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(search)) {
    if (value !== undefined && value !== null) params.set(key, String(value));
  }
  const text = params.toString();
  return text ? `?${text}` : '';
}

/** The `workspace` search parameter, exactly as written in the URL. */
export function workspaceFromSearch(searchStr: string): string | undefined {
  return new URLSearchParams(searchStr).get('workspace') ?? undefined;
}
