import type { EventMessage, InjectedBridge, InvokeOptions } from '@/platform/bridge';

export interface Call {
  name: string;
  args: Record<string, unknown>;
}

type Answer = (args: Record<string, unknown>) => unknown;

/** A stand-in for the injected bridge in unit tests: answers commands from handlers and records calls. */
export class FakeBridge implements InjectedBridge {
  readonly calls: Call[] = [];
  private readonly callIds = new WeakMap<Call, string>();
  private readonly answers = new Map<string, Answer>();
  private readonly listeners = new Map<string, Set<(m: EventMessage) => void>>();
  private nextId = 1;

  constructor(
    readonly label = 'main',
    readonly platform = 'linux',
  ) {}

  answer(name: string, answer: Answer): this {
    this.answers.set(name, answer);
    return this;
  }

  invoke(name: string, args: Record<string, unknown> = {}, options?: InvokeOptions): Promise<unknown> {
    const call = { name, args };
    this.calls.push(call);
    if (options?.callId !== undefined) this.callIds.set(call, options.callId);
    const answer = this.answers.get(name);
    if (!answer) return Promise.reject(`no answer for ${name}`);
    try {
      return Promise.resolve(answer(args));
    } catch (e) {
      return Promise.reject(e);
    }
  }

  listen(name: string, handler: (m: EventMessage) => void): Promise<() => void> {
    let set = this.listeners.get(name);
    if (!set) this.listeners.set(name, (set = new Set()));
    set.add(handler);
    return Promise.resolve(() => set.delete(handler));
  }

  emit(name: string, payload?: unknown): Promise<void> {
    this.calls.push({ name: `emit:${name}`, args: { payload } });
    this.fire(name, payload);
    return Promise.resolve();
  }

  fire(name: string, payload: unknown): void {
    for (const handler of this.listeners.get(name) ?? []) handler({ event: name, id: this.nextId++, payload });
  }

  /** The id a call was sent with when the page may cancel it (its reads). */
  callIdOf(call: Call | undefined): string | undefined {
    return call && this.callIds.get(call);
  }

  callsOf(name: string): Call[] {
    return this.calls.filter((c) => c.name === name);
  }
}

export function installFakeBridge(bridge: FakeBridge): void {
  (globalThis as { window?: unknown }).window = { __BREVANE__: bridge };
}

/** Lets queued promise callbacks run. */
export async function settle(rounds = 10): Promise<void> {
  for (let i = 0; i < rounds; i++) await Promise.resolve();
  await new Promise((resolve) => setTimeout(resolve, 0));
}

/** A promise with its resolve and reject functions, for answers a test releases when it chooses. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
