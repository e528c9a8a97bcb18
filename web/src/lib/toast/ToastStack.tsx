import { useEffect, useMemo, useRef } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import ClickAwayListener from '@mui/material/ClickAwayListener';
import IconButton from '@mui/material/IconButton';
import Tooltip from '@mui/material/Tooltip';
import CloseIcon from '@mui/icons-material/Close';
import { useToastStore, type Toast } from './toastStore';

const shownFor = 4000;
const shownAfterPause = 2000;

// Hover and an inactive window pause the timer; when both end, the toast leaves 2 s later.
function useRemovalTimer(onExpire: () => void) {
  const timer = useRef<number | undefined>(undefined);
  const hovered = useRef(false);
  const expire = useRef(onExpire);
  useEffect(() => {
    expire.current = onExpire;
  });

  const timing = useMemo(() => {
    const pause = () => window.clearTimeout(timer.current);
    const start = (ms: number) => {
      pause();
      timer.current = window.setTimeout(() => expire.current(), ms);
    };
    const resume = () => {
      if (!hovered.current && document.hasFocus()) start(shownAfterPause);
    };
    return { pause, start, resume };
  }, []);

  useEffect(() => {
    // Added while the window is inactive, it waits for the window to become active again.
    if (document.hasFocus()) timing.start(shownFor);
    window.addEventListener('blur', timing.pause);
    window.addEventListener('focus', timing.resume);
    return () => {
      timing.pause();
      window.removeEventListener('blur', timing.pause);
      window.removeEventListener('focus', timing.resume);
    };
  }, [timing]);

  return {
    onMouseEnter: () => {
      hovered.current = true;
      timing.pause();
    },
    onMouseLeave: () => {
      hovered.current = false;
      timing.resume();
    },
  };
}

function ToastItem({ toast, onClose }: { toast: Toast; onClose: () => void }) {
  const hover = useRemovalTimer(onClose);
  return (
    <ClickAwayListener onClickAway={onClose}>
      <Alert
        variant="filled"
        severity={toast.severity}
        {...hover}
        action={
          <Tooltip title="Close">
            <IconButton aria-label="Close" color="inherit" size="small" onClick={onClose}>
              <CloseIcon fontSize="small" />
            </IconButton>
          </Tooltip>
        }
      >
        {toast.message}
      </Alert>
    </ClickAwayListener>
  );
}

export function ToastStack() {
  const toasts = useToastStore((s) => s.toasts);
  const removeToast = useToastStore((s) => s.removeToast);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      for (const t of useToastStore.getState().toasts) removeToast(t.id);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [removeToast]);

  if (toasts.length === 0) return null;
  return (
    <Box
      data-testid="toast-stack"
      sx={{
        position: 'fixed',
        right: 16,
        bottom: 16,
        zIndex: 2000,
        maxWidth: 400,
        display: 'flex',
        flexDirection: 'column',
        gap: 1,
      }}
    >
      {toasts.map((t) => (
        <ToastItem key={t.id} toast={t} onClose={() => removeToast(t.id)} />
      ))}
    </Box>
  );
}
