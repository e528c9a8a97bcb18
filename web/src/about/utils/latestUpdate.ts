import { queryOptions, type QueryClient } from '@tanstack/react-query';
import { dropFailure } from '@/lib/backend/failures';
import { queryKeys } from '@/lib/query/keys';
import { checkForUpdate, type Update } from '@/platform/updater';

export const updateFreshForMs = 60 * 60 * 1000;

/**
 * The latest-update answer of this window: fresh for an hour, and a failed check is not retried. A new answer
 * lets the shell forget the offer it replaces.
 */
export function latestUpdateQuery(queryClient: QueryClient) {
  return queryOptions({
    queryKey: queryKeys.latestUpdate,
    queryFn: async (): Promise<Update | null> => {
      const previous = queryClient.getQueryData<Update | null>(queryKeys.latestUpdate);
      const update = await checkForUpdate();
      if (previous) void dropFailure(previous.close(), 'an offer the shell fails to forget is replaced all the same');
      return update;
    },
    staleTime: updateFreshForMs,
    retry: false,
  });
}

export type UpdateChip =
  { kind: 'none' } | { kind: 'upToDate' } | { kind: 'available'; label: string; disabled: boolean };

/** The chip beside the version: none while the check runs or when it failed. */
export function updateChip(
  status: 'pending' | 'error' | 'success',
  update: Update | null | undefined,
  updating: boolean,
): UpdateChip {
  if (status !== 'success') return { kind: 'none' };
  if (!update || !update.available) return { kind: 'upToDate' };
  return updating
    ? { kind: 'available', label: 'Updating…', disabled: true }
    : { kind: 'available', label: `v${update.version} available`, disabled: false };
}
