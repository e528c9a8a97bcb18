import { dropFailure } from '@/lib/backend/failures';

// The only module that touches the object the shell injects into our pages. Everything else goes through
// the functions exported here (see README.md beside this file for the exact shape the shell provides).

export interface EventMessage<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type Unlisten = () => void;

export interface InvokeOptions {
  /** Names the call so that this window can stop it later with `cancel_call` (the page's reads). */
  callId?: string;
}

export interface InjectedBridge {
  readonly label: string;
  readonly platform: string;
  invoke(name: string, args?: Record<string, unknown>, options?: InvokeOptions): Promise<unknown>;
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

/** What a read answers once the page no longer wants it: the backend's text for a cancelled read, too. */
export const readCancelled = 'the read was cancelled: its answer is no longer wanted';

// Not a command: the shell's dispatcher stops the calling window's call of that id.
const cancelCall = 'cancel_call';
// Call ids are the window's own (the shell keys them by the calling window); the prefix keeps a reloaded
// page's ids apart from those of the page before it.
const callPrefix = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
let lastCall = 0;

/**
 * Calls a backend command or shell operation; rejects with the error text exactly as the shell gave it.
 *
 * With a `signal` (a read's, as TanStack Query passes it to a query function) the call is named, and its
 * abort (the next key, another filter, a view that went) rejects at once with `readCancelled` and tells the
 * shell, which interrupts the read's statement so that its connection serves the current reads. The page
 * drops the stopped call's own answer.
 */
export async function invokeRaw(name: string, args?: Record<string, unknown>, signal?: AbortSignal): Promise<unknown> {
  let b: InjectedBridge;
  try {
    b = bridge();
  } catch {
    throw missing;
  }
  if (!signal) return b.invoke(name, withoutAbsent(args));
  if (signal.aborted) throw readCancelled;
  const callId = `${callPrefix}-${++lastCall}`;
  const answer = b.invoke(name, withoutAbsent(args), { callId });
  return new Promise((resolve, reject) => {
    const abort = () => {
      reject(readCancelled);
      void dropFailure(answer, 'the answer of a cancelled read is no longer wanted');
      void dropFailure(b.invoke(cancelCall, { callId }), 'a failed cancel only lets the old read run to its end');
    };
    signal.addEventListener('abort', abort, { once: true });
    answer.then(resolve, reject).finally(() => signal.removeEventListener('abort', abort));
  });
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
