import { queryOptions } from '@tanstack/react-query';
import { invoke } from '@/lib/backend/commands';
import { logFailure } from '@/lib/backend/failures';
import { readPreference, themePreferenceKey } from '@/lib/preferences';
import { queryKeys } from './keys';

// Reads of the settings and About pages through the cache. Each is read once when its page opens (never
// retried, not reloaded on focus); a failure that the page reports is logged here, once per read.

const oncePerOpening = { staleTime: 0, retry: false, refetchOnWindowFocus: false } as const;

function logged<T>(what: string, read: () => Promise<T>): () => Promise<T> {
  return () =>
    read().catch((error: unknown) => {
      logFailure(what, error);
      throw error;
    });
}

/** The running program's version and platform; they do not change while it runs. */
export const appInfoQuery = () =>
  queryOptions({
    queryKey: queryKeys.appInfo,
    queryFn: logged('Failed to load app info:', () => invoke('get_app_info')),
    staleTime: Infinity,
    retry: false,
  });

/** Whether the coding assistant has the MCP server registered; a failed check is not reported. */
export const assistantStatusQuery = () =>
  queryOptions({ queryKey: queryKeys.assistantStatus, queryFn: () => invoke('check_claude_mcp'), ...oncePerOpening });

export const projectSettingsQuery = (projectId: string) =>
  queryOptions({
    queryKey: queryKeys.projectSettings(projectId),
    queryFn: logged('Failed to load project settings:', () => invoke('get_project_settings', { projectId })),
    ...oncePerOpening,
  });

export const bucketSettingsQuery = (projectId: string) =>
  queryOptions({
    queryKey: queryKeys.bucketSettings(projectId),
    queryFn: logged('Failed to load bucket settings:', () => invoke('get_bucket_settings', { projectId })),
    ...oncePerOpening,
  });

export const themePreferenceQuery = () =>
  queryOptions({
    queryKey: queryKeys.preference(themePreferenceKey),
    queryFn: logged('Failed to load theme preference:', () => readPreference(themePreferenceKey)),
    ...oncePerOpening,
  });
