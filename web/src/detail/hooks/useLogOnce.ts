import { useEffect, useRef, useState } from 'react';
import { invoke } from '@/lib/backend/commands';
import { errorText } from '@/lib/backend/failures';
import type { LogEntry } from '@/lib/backend/records';

export interface LogRequestState {
  log: LogEntry | null;
  loading: boolean;
  error: string | null;
}

/**
 * The page's one request for its record, straight to the command (no cache, no refresh). The promise is
 * kept across a remount of the same page, so the request is sent exactly once.
 */
export function useLogOnce(logId: number): LogRequestState {
  const request = useRef<Promise<LogEntry | null> | null>(null);
  const [state, setState] = useState<LogRequestState>({ log: null, loading: true, error: null });
  useEffect(() => {
    // A segment that is no number (NaN) travels as JSON null; the command refuses it with its own text.
    request.current ??= invoke('get_log_by_id', { logId });
    let live = true;
    request.current.then(
      (log) => live && setState({ log, loading: false, error: null }),
      (error: unknown) => live && setState({ log: null, loading: false, error: errorText(error) }),
    );
    return () => {
      live = false;
    };
  }, [logId]);
  return state;
}
