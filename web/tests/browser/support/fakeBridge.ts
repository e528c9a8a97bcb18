import type { Page } from 'playwright-core';
import type { LogEntry } from '@/lib/backend/records';
import { log } from '@/testing/records';

// A fake of the script the shell injects, of the same shape: it answers commands from a scenario, records
// every call and lets the test deliver events.

export interface Scenario {
  label?: string;
  platform?: string;
  /** Stored app preferences. */
  preferences?: Record<string, string>;
  /** Fixed answers by command name. */
  answers?: Record<string, unknown>;
  /** Number of stored logs by project id (ids 1..n); get_logs and get_log_count answer from it. */
  logs?: Record<string, number>;
  /** Commands whose answers wait until the test calls window.__fake.release with their name. */
  hold?: string[];
  /** Stored filters: get_filters answers from them and create/update/delete_filter change them. */
  filters?: Record<string, unknown>[];
  /** Milliseconds a command's answer takes (1 when not given). */
  delays?: Record<string, number>;
  /** Buckets by project id; get_buckets answers from it. */
  buckets?: Record<string, unknown[]>;
}

export interface RecordedCall {
  name: string;
  args: Record<string, unknown>;
}

declare global {
  interface Window {
    __fake: {
      calls: RecordedCall[];
      violations: string[];
      answers: Record<string, unknown>;
      logs: Record<string, number>;
      filters: Record<string, unknown>[] | undefined;
      fire(name: string, payload: unknown): void;
      /** Answers of this command wait from now on, until released. */
      hold(name: string): void;
      /** Sends the held answers of this command and stops holding it. */
      release(name: string): void;
      /** Stops holding every command; answers already held never come. */
      dropHolds(): void;
    };
  }
}

function install({ scenario, storedLog }: { scenario: Scenario; storedLog: LogEntry }): void {
  const calls: RecordedCall[] = [];
  const violations: string[] = [];
  const listeners = new Map<string, Set<(m: unknown) => void>>();
  const prefs: Record<string, string> = { theme: 'auto', ...(scenario.preferences ?? {}) };
  const answers: Record<string, unknown> = { ...(scenario.answers ?? {}) };
  const logs: Record<string, number> = { ...(scenario.logs ?? {}) };
  let delivery = 1;
  const buckets: Record<string, unknown[]> = { ...(scenario.buckets ?? {}) };
  const held = new Set(scenario.hold ?? []);
  const waiting = new Map<string, (() => void)[]>();

  document.addEventListener('securitypolicyviolation', (e) =>
    violations.push(`${e.violatedDirective} ${e.blockedURI} ${e.sourceFile}:${e.lineNumber}:${e.columnNumber}`),
  );

  const entry = (projectId: string, id: number) => ({
    ...storedLog,
    id,
    projectId,
    level: id % 2 ? 'info' : 'error',
    message: `message ${id}`,
    timestamp: storedLog.timestamp + id,
  });

  const stored = scenario.filters?.map((f) => ({ ...f }));
  let created = 0;

  const storedFilters = (name: string, args: Record<string, unknown>): { answer: unknown } | null => {
    if (!stored) return null;
    switch (name) {
      case 'get_filters':
        return { answer: stored.filter((f) => f.projectId === args.projectId) };
      case 'create_filter': {
        const filter = {
          id: `${args.filterType as string}-new-${++created}`,
          projectId: args.projectId,
          parentId: args.parentId ?? null,
          type: args.filterType,
          name: args.name,
          filterConfig: args.filterConfig ?? null,
          position: Math.max(0, ...stored.map((f) => f.position as number)) + 1,
        };
        stored.push(filter);
        return { answer: filter };
      }
      case 'update_filter': {
        const filter = stored.find((f) => f.id === args.id);
        if (filter && args.name != null) filter.name = args.name;
        if (filter && args.filterConfig != null) filter.filterConfig = args.filterConfig;
        return { answer: null };
      }
      case 'delete_filter':
        stored.splice(0, stored.length, ...stored.filter((f) => f.id !== args.id));
        return { answer: null };
      default:
        return null;
    }
  };

  const answer = (name: string, args: Record<string, unknown>): unknown => {
    if (name in answers) return answers[name];
    const fromFilters = storedFilters(name, args);
    if (fromFilters) return fromFilters.answer;
    switch (name) {
      case 'get_app_preference':
        return prefs[args.key as string] ?? null;
      case 'set_app_preference':
        prefs[args.key as string] = args.value as string;
        return null;
      case 'get_logs': {
        const p = args.params as { projectId: string; limit?: number; beforeId?: number };
        const stored = logs[p.projectId] ?? 0;
        const top = p.beforeId === undefined ? stored : Math.min(stored, p.beforeId - 1);
        const out = [];
        for (let id = top; id >= 1 && out.length < (p.limit ?? 1000); id--) out.push(entry(p.projectId, id));
        return out;
      }
      case 'get_log_count':
        return logs[(args.params as { projectId: string }).projectId] ?? 0;
      case 'get_buckets':
        return buckets[args.projectId as string] ?? [];
      case 'get_filters':
        return [];
      case 'get_tag_values':
      case 'get_bucket_log_counts':
        return {};
      case 'shell:window.find':
        return false;
      default:
        return null;
    }
  };

  window.__fake = {
    calls,
    violations,
    answers,
    logs,
    filters: stored,
    fire(name, payload) {
      for (const handler of listeners.get(name) ?? []) handler({ event: name, id: delivery++, payload });
    },
    hold(name) {
      held.add(name);
    },
    dropHolds() {
      held.clear();
      waiting.clear();
    },
    release(name) {
      held.delete(name);
      for (const go of waiting.get(name) ?? []) go();
      waiting.delete(name);
    },
  };

  const respond = (name: string, args: Record<string, unknown>): Promise<unknown> => {
    const result = answer(name, args);
    if (result && typeof result === 'object' && 'error' in result && Object.keys(result).length === 1)
      return Promise.reject((result as { error: string }).error);
    const delay = scenario.delays?.[name] ?? 1;
    return new Promise((resolve) => setTimeout(() => resolve(JSON.parse(JSON.stringify(result ?? null))), delay));
  };

  Object.defineProperty(window, '__BREVANE__', {
    value: Object.freeze({
      label: scenario.label ?? 'main',
      platform: scenario.platform ?? 'linux',
      invoke(name: string, args: Record<string, unknown> = {}) {
        calls.push({ name, args: JSON.parse(JSON.stringify(args)) });
        if (held.has(name))
          return new Promise<void>((go) => waiting.set(name, [...(waiting.get(name) ?? []), go])).then(() =>
            respond(name, args),
          );
        return respond(name, args);
      },
      listen(name: string, handler: (m: unknown) => void) {
        let set = listeners.get(name);
        if (!set) listeners.set(name, (set = new Set()));
        set.add(handler);
        return Promise.resolve(() => set.delete(handler));
      },
      emit(name: string, payload: unknown) {
        calls.push({ name: `emit:${name}`, args: { payload } });
        window.__fake.fire(name, payload);
        return Promise.resolve();
      },
    }),
  });
}

export async function withFakeBridge(page: Page, scenario: Scenario): Promise<void> {
  // The stored logs' other fields, built here: the script runs in the page, where no module is at hand.
  await page.addInitScript(install, { scenario, storedLog: log(0) });
}

export function calls(page: Page): Promise<RecordedCall[]> {
  return page.evaluate(() => window.__fake.calls);
}

export async function callsOf(page: Page, name: string): Promise<Record<string, unknown>[]> {
  return (await calls(page)).filter((c) => c.name === name).map((c) => c.args);
}

export function fire(page: Page, name: string, payload: unknown): Promise<void> {
  return page.evaluate(([n, p]) => window.__fake.fire(n as string, p), [name, payload] as const);
}
