import Search from '@mui/icons-material/Search';
import InputAdornment from '@mui/material/InputAdornment';
import TextField from '@mui/material/TextField';
import { useEffect, useState } from 'react';

interface Props {
  /** The open filter: on a switch the field shows the new filter's search, whatever was typed before. */
  filterId: string;
  messageSearch: string;
  onMessageSearchChange: (text: string) => void;
}

/**
 * The message search. Every key is an edit at once, so Save, a switch of filter or leaving the page never
 * misses one; only the queries it causes wait for a pause in typing (the filter page's query configuration).
 */
export function SearchField({ filterId, messageSearch, onMessageSearchChange }: Props) {
  // The field keeps its own text for the one case where an edit does not become the configuration at once:
  // on "All Logs" the keys go to the filter being created from the first of them.
  const [text, setText] = useState(messageSearch);

  // The field follows the configuration: another filter, a reset, the filter created from "All Logs".
  useEffect(() => setText(messageSearch), [filterId, messageSearch]);

  return (
    <TextField
      size="small"
      placeholder="Search logs..."
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        onMessageSearchChange(e.target.value);
      }}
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
