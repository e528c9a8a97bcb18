import { dropFailure } from '@/lib/backend/failures';

// The only module that touches the object the shell injects into our pages. Everything else goes through
// the functions exported here (see README.md beside this file for the exact shape the shell provides).

export interface EventMessage<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type Unlisten = () => void;

export interface InjectedBridge {
  readonly label: string;
  readonly platform: string;
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(name: string, handler: (message: EventMessage) => void): Promise<Unlisten>;
  emit(name: string, payload?: unknown): Promise<void>;
}

declare global {
  interface Window {
    __BREVANE__?: InjectedBridge;
  }
}

const missing = 'The desktop bridge is not available';

function bridge(): InjectedBridge {
  const injected = typeof window === 'undefined' ? undefined : window.__BREVANE__;
  if (!injected) throw new Error(missing);
  return injected;
}

/** The window's label, as the shell injected it; "main" when the page runs outside the shell. */
export function windowLabel(): string {
  return (typeof window !== 'undefined' && window.__BREVANE__?.label) || 'main';
}

/** The operating system's name as the shell reports it ("linux", "macos", ...), or "" outside the shell. */
export function platformName(): string {
  return (typeof window !== 'undefined' && window.__BREVANE__?.platform) || '';
}

/** Leaves out keys whose value is undefined, so that the backend sees them as not given. */
export function withoutAbsent(args: Record<string, unknown> | undefined): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  if (!args) return out;
  for (const [key, value] of Object.entries(args)) if (value !== undefined) out[key] = value;
  return out;
}

/** Calls a backend command or shell operation; rejects with the error text exactly as the shell gave it. */
export async function invokeRaw(name: string, args?: Record<string, unknown>): Promise<unknown> {
  let b: InjectedBridge;
  try {
    b = bridge();
  } catch {
    throw missing;
  }
  return b.invoke(name, withoutAbsent(args));
}

/** Subscribes this window to an event; the promise gives the function that ends the subscription. */
export function listenRaw<T = unknown>(name: string, handler: (message: EventMessage<T>) => void): Promise<Unlisten> {
  try {
    return bridge().listen(name, handler as (message: EventMessage) => void);
  } catch (e) {
    return Promise.reject(e);
  }
}

/** Sends an event to the listeners of every window. */
export function emitRaw(name: string, payload?: unknown): Promise<void> {
  try {
    return bridge().emit(name, payload);
  } catch (e) {
    return Promise.reject(e);
  }
}

/**
 * Subscribes for as long as the returned function is not called. Safe to call that function before the
 * subscription is established: the subscription is then ended as soon as it is. Failures are not reported.
 */
export function subscribe<T = unknown>(name: string, handler: (payload: T) => void): Unlisten {
  let ended = false;
  let unlisten: Unlisten | undefined;
  void dropFailure(
    listenRaw<T>(name, (message) => {
      if (!ended) handler(message.payload);
    }).then((fn) => {
      if (ended) safely(fn);
      else unlisten = fn;
    }),
    'a subscription that fails to start is not reported',
  );
  return () => {
    if (ended) return;
    ended = true;
    if (unlisten) safely(unlisten);
  };
}

function safely(fn: Unlisten): void {
  void dropFailure(fn, 'a failed end of a subscription is not reported');
}
