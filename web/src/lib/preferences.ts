import { invoke } from '@/lib/backend/commands';
import { dropFailure } from '@/lib/backend/failures';

export const lastRouteKey = 'last_route';
export const lastWorkspaceKey = 'last_workspace_id';
export const themePreferenceKey = 'theme';

/**
 * Sends preference writes without waiting and ignores their failures. Writes can be held back until a read
 * has answered, so that a start-up read sees the value stored by the previous run, not one written by this
 * page a moment earlier.
 */
export class PreferenceWriter {
  private gate: Promise<unknown> = Promise.resolve();

  holdUntil(settled: Promise<unknown>): void {
    const previous = this.gate;
    this.gate = Promise.allSettled([previous, settled]);
  }

  write(key: string, value: string): void {
    void dropFailure(
      this.gate.then(() => invoke('set_app_preference', { key, value })),
      'an unstored preference only changes what the next start restores',
    );
  }
}

/** Reads a preference; a key without a value reads as null. */
export function readPreference(key: string): Promise<string | null> {
  return invoke('get_app_preference', { key });
}
