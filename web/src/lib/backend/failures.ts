import { toast } from '@/lib/toast/toastStore';

// The one way a failure ends in the page: dropped on purpose, with the reason why nothing needs showing,
// or reported, in the console alone or in the console and a toast.

/** Work that may fail: a promise, or a function whose throw or rejected answer is the failure. */
export type Work = PromiseLike<unknown> | (() => unknown);

/** The text a failed call carries: the backend's error text, or the reason the answer was refused. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

function dropped(_error: unknown): void {
  // Dropped: the caller's reason says why.
}

/**
 * Drops the failure of `work` on purpose; `reason` says why that is right (it is for the reader, nothing
 * shows it). A function is called at once. The promise settles once the work has, and never rejects.
 */
export function dropFailure(work: Work, _reason: string): Promise<void> {
  const running = typeof work === 'function' ? new Promise((resolve) => resolve(work())) : work;
  return Promise.resolve(running).then(() => undefined, dropped);
}

/** Reports a failure in the console only: `what` ("Failed to …:") and then the error. */
export function logFailure(what: string, error: unknown): void {
  console.error(what, error);
}

/** Reports a failure in the console and in a toast that reads `what` and the error's text. */
export function showFailure(what: string, error: unknown): void {
  console.error(what, error);
  toast.error(`${what} ${errorText(error)}`);
}
