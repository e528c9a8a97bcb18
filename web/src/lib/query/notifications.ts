import { notifyManager } from '@tanstack/react-query';

// When the query cache tells the page of its changes. Without compositing, every task in which the page
// changes is a frame of its own, painted into a buffer as large as the box around all that changed: answers
// told in tasks of their own (a live step's rows, then each of its counts a round trip later) cost a frame
// each, and one as large as the page when the counts sit at its top and its bottom.

let queued: (() => void)[] = [];
let scheduled = false;
let holds = 0;
let schedule: ((run: () => void) => void) | null = null;

function deliverSoon(): void {
  if (!schedule || scheduled || holds > 0 || queued.length === 0) return;
  scheduled = true;
  schedule(() => {
    scheduled = false;
    if (holds > 0) return;
    const runs = queued;
    queued = [];
    for (const run of runs) run();
  });
}

/** The cache's notifications scheduled in one task, or while held, are told together in one later task. */
export function joinNotifications(next: (run: () => void) => void = (run) => setTimeout(run, 0)): void {
  schedule = next;
  notifyManager.setScheduler((run) => {
    queued.push(run);
    deliverSoon();
  });
}

/**
 * Holds the cache's notifications until the returned function is called (once is enough), so that answers
 * that arrive apart are told together. Holders keep it short: nothing on the page changes meanwhile.
 */
export function holdNotifications(): () => void {
  holds++;
  let released = false;
  return () => {
    if (released) return;
    released = true;
    holds--;
    deliverSoon();
  };
}
