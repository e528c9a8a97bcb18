import { invoke } from '@/lib/backend/commands';

/** The most ids the store takes in one statement (its limit of bound values). */
export const deleteChunkSize = 32_766;

/** Deletes the ids in chunks the store accepts, one after another; the first failure ends it. */
export async function deleteLogIds(ids: readonly number[]): Promise<void> {
  for (let from = 0; from < ids.length; from += deleteChunkSize) {
    await invoke('delete_logs', { ids: ids.slice(from, from + deleteChunkSize) });
  }
}
