import Search from '@mui/icons-material/Search';
import InputAdornment from '@mui/material/InputAdornment';
import TextField from '@mui/material/TextField';
import { startTransition, useEffect, useRef, useState } from 'react';

/** How long typing may pause before the search runs: a burst of keys then costs one query, not one each. */
export const searchPauseMs = 150;

interface Props {
  messageSearch: string;
  onMessageSearchChange: (text: string) => void;
}

/** The message search: the field shows every key at once; the change follows after a short pause. */
export function SearchField({ messageSearch, onMessageSearchChange }: Props) {
  const [text, setText] = useState(messageSearch);
  const pending = useRef<{ timer: ReturnType<typeof setTimeout>; text: string } | null>(null);
  const lastSent = useRef<string | null>(null);

  // The field follows the configuration (another filter, a reset), but not the echo of its own change.
  useEffect(() => {
    if (messageSearch === lastSent.current) return;
    if (pending.current) clearTimeout(pending.current.timer);
    pending.current = null;
    lastSent.current = null;
    setText(messageSearch);
  }, [messageSearch]);

  useEffect(
    () => () => {
      if (pending.current) clearTimeout(pending.current.timer);
    },
    [],
  );

  const edit = (next: string) => {
    setText(next);
    if (pending.current) clearTimeout(pending.current.timer);
    // The change goes to the filter it was typed on, even if the page moves on meanwhile.
    const send = onMessageSearchChange;
    const timer = setTimeout(() => {
      pending.current = null;
      lastSent.current = next;
      startTransition(() => send(next));
    }, searchPauseMs);
    pending.current = { timer, text: next };
  };

  return (
    <TextField
      size="small"
      placeholder="Search logs..."
      value={text}
      onChange={(e) => edit(e.target.value)}
      sx={{ flex: 1, minWidth: 200 }}
      slotProps={{
        htmlInput: { 'aria-label': 'Search logs' },
        input: {
          startAdornment: (
            <InputAdornment position="start">
              <Search fontSize="small" />
            </InputAdornment>
          ),
        },
      }}
    />
  );
}
