import { afterEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '@/lib/toast/toastStore';
import { dropFailure, errorText, logFailure, showFailure, type Work } from './failures';

afterEach(() => {
  vi.restoreAllMocks();
  useToastStore.setState({ toasts: [] });
});

describe('dropFailure', () => {
  it.each<[string, () => Work]>([
    ['a rejected promise', () => Promise.reject(new Error('refused'))],
    ['a rejection with a text', () => Promise.reject('database is locked')],
    ['a function that throws', () => () => JSON.parse('{')],
    ['an async function that rejects', () => async () => Promise.reject('gone')],
    ['an answered promise', () => Promise.resolve(7)],
    ['a function that returns', () => () => 7],
  ])('settles without a rejection for %s', async (_name, work) => {
    await expect(dropFailure(work(), 'test')).resolves.toBeUndefined();
  });

  it('calls a function at once and waits for what it started', async () => {
    const steps: string[] = [];
    const dropped = dropFailure(async () => {
      steps.push('started');
      await Promise.resolve();
      steps.push('ended');
      throw new Error('late');
    }, 'test');
    expect(steps).toEqual(['started']);
    await dropped;
    expect(steps).toEqual(['started', 'ended']);
  });
});

describe('reports', () => {
  // The first row is the bulk clear's failure notice, shown through showFailure since it left clearNotices.
  it.each<[string, unknown, string]>([
    ['Failed to clear logs:', 'database is locked', 'Failed to clear logs: database is locked'],
    ['Failed to delete project:', new Error('Project not found'), 'Failed to delete project: Project not found'],
    ['Failed to clear all data:', 42, 'Failed to clear all data: 42'],
  ])('%s %j logs the error and toasts its text', (what, error, shown) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    showFailure(what, error);
    expect(log.mock.calls).toEqual([[what, error]]);
    expect(useToastStore.getState().toasts.map((t) => [t.severity, t.message])).toEqual([['error', shown]]);
    expect(errorText(error)).toBe(shown.slice(what.length + 1));
  });

  it('logFailure writes the console only', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    logFailure('Failed to open link:', 'no browser');
    expect(log.mock.calls).toEqual([['Failed to open link:', 'no browser']]);
    expect(useToastStore.getState().toasts).toEqual([]);
  });
});
