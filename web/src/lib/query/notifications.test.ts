import { notifyManager } from '@tanstack/react-query';
import { afterEach, describe, expect, it } from 'vitest';
import { holdNotifications, joinNotifications } from './notifications';

// A scheduler that runs only when the test says: each run() is one later task.
function tasks() {
  const pending: (() => void)[] = [];
  return { schedule: (run: () => void) => void pending.push(run), runNext: () => pending.shift()?.(), pending };
}

afterEach(() => notifyManager.setScheduler((run) => setTimeout(run, 0)));

describe('notifications of the query cache', () => {
  it('scheduled in one task are told in one later task, in order', () => {
    const t = tasks();
    joinNotifications(t.schedule);
    const told: string[] = [];
    notifyManager.batch(() => notifyManager.schedule(() => told.push('rows')));
    notifyManager.batch(() => notifyManager.schedule(() => told.push('count')));
    expect(t.pending).toHaveLength(1);
    t.runNext();
    expect(told).toEqual(['rows', 'count']);
  });

  it('while held wait for the release, however many tasks pass', () => {
    const t = tasks();
    joinNotifications(t.schedule);
    const told: string[] = [];
    const release = holdNotifications();
    notifyManager.batch(() => notifyManager.schedule(() => told.push('total')));
    t.runNext();
    notifyManager.batch(() => notifyManager.schedule(() => told.push('filtered')));
    t.runNext();
    expect(told).toEqual([]);
    release();
    release();
    t.runNext();
    expect(told).toEqual(['total', 'filtered']);
    expect(t.pending).toHaveLength(0);
  });
});
