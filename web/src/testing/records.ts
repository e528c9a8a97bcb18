import type { Bucket, Filter, LogEntry, Project, Workspace } from '@/lib/backend/records';

// Records as the backend sends them, every field filled, for tests to override what they look at. Plain data
// with no page or bridge behind it: browser tests build them in Node and hand them to the page.

/** When the builders' records were created, as the backend writes it. */
export const createdAt = '2025-01-31 14:05:09';

export function log(id: number, overrides: Partial<LogEntry> = {}): LogEntry {
  return {
    id,
    projectId: 'p',
    bucket: 'api',
    level: 'info',
    message: `m${id}`,
    context: null,
    tags: null,
    timestamp: 1_700_000_000_000 + id,
    traceId: null,
    userId: null,
    sessionId: null,
    env: null,
    appName: null,
    appVersion: null,
    ...overrides,
  };
}

/** Logs with ids from..to inclusive, newest first, as the backend answers. */
export function newestFirst(from: number, to: number): (LogEntry & { id: number })[] {
  const out = [];
  for (let id = to; id >= from; id--) out.push({ ...log(id), id });
  return out;
}

export function workspace(id: string, overrides: Partial<Workspace> = {}): Workspace {
  return { id, name: id, icon: null, position: 0, isDefault: false, createdAt, ...overrides };
}

/** The workspace the backend always holds, as it first makes it. */
export function defaultWorkspace(overrides: Partial<Workspace> = {}): Workspace {
  return workspace('default', { name: 'Unsorted', icon: 'inbox', isDefault: true, ...overrides });
}

export function project(overrides: Partial<Project> = {}): Project {
  return { id: 'p', workspaceId: 'default', name: 'Shop', createdAt, ...overrides };
}

export function filter(id: string, name: string, position = 0, overrides: Partial<Filter> = {}): Filter {
  return { id, projectId: 'p', parentId: null, type: 'filter', name, filterConfig: null, position, ...overrides };
}

/** A bucket of project `p`, with the id the backend gives it. */
export function bucket(name: string, overrides: Partial<Bucket> = {}): Bucket {
  return { id: `p:${name}`, projectId: 'p', name, createdAt, ...overrides };
}
