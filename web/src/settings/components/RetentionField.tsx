import TextField from '@mui/material/TextField';
import type { ChangeEvent, FormEvent } from 'react';
import {
  isRetentionValid,
  retentionFromInput,
  retentionInvalidText,
  unreadableRetention,
} from '@/settings/utils/retention';

interface RetentionFieldProps {
  value: string;
  onChange: (text: string) => void;
  label?: string;
  ariaLabel?: string;
  placeholder: string;
  /** The helper text while the value is valid; none when not given. */
  helperText?: string;
  fullWidth?: boolean;
}

/** A number field of retention days, marked in error while its text breaks the retention rule. */
export function RetentionField({
  value,
  onChange,
  label,
  ariaLabel,
  placeholder,
  helperText,
  fullWidth,
}: RetentionFieldProps) {
  const valid = isRetentionValid(value);
  // The input event runs on every edit, also when bad input leaves the value "" unchanged, which the change
  // event skips; the field keeps showing what the user typed since "" is also what it reports.
  const follow = (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement> | FormEvent<HTMLInputElement>) =>
    onChange(retentionFromInput(event.currentTarget as HTMLInputElement));
  return (
    <TextField
      type="number"
      size="small"
      fullWidth={fullWidth}
      label={label}
      placeholder={placeholder}
      value={value === unreadableRetention ? '' : value}
      onChange={follow}
      error={!valid}
      helperText={valid ? helperText : retentionInvalidText}
      slotProps={{ htmlInput: { min: 1, step: 1, onInput: follow, 'aria-label': ariaLabel } }}
    />
  );
}
