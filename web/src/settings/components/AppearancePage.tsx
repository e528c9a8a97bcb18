import FormControl from '@mui/material/FormControl';
import FormControlLabel from '@mui/material/FormControlLabel';
import FormLabel from '@mui/material/FormLabel';
import Radio from '@mui/material/Radio';
import RadioGroup from '@mui/material/RadioGroup';
import Typography from '@mui/material/Typography';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { invoke } from '@/lib/backend/commands';
import { logFailure } from '@/lib/backend/failures';
import { themePreferenceKey } from '@/lib/preferences';
import { queryKeys } from '@/lib/query/keys';
import { themePreferenceQuery } from '@/lib/query/settings';
import { setThemeMode, useThemeMode, type ThemeMode } from '@/lib/theme/themeMode';
import { SettingsPage } from './SettingsPage';

type ThemePreference = 'auto' | 'light' | 'dark';

const options: { value: ThemePreference; label: string; caption: string }[] = [
  { value: 'auto', label: 'Auto (system)', caption: 'Follow system theme preference' },
  { value: 'light', label: 'Light', caption: 'Always use light theme' },
  { value: 'dark', label: 'Dark', caption: 'Always use dark theme' },
];

function modeOf(preference: string): ThemeMode | null {
  if (preference === 'auto') return 'system';
  return preference === 'light' || preference === 'dark' ? preference : null;
}

export function AppearancePage() {
  const mode = useThemeMode();
  const chosen: ThemePreference = mode === 'system' ? 'auto' : mode;

  const client = useQueryClient();
  // The stored preference is read only here: opening the page brings the mode in line with it.
  const stored = useQuery(themePreferenceQuery());
  const storedMode = stored.data == null ? null : modeOf(stored.data);
  // A choice made before that read answers stands: the read may have run before the choice was written.
  const chose = useRef(false);
  useEffect(() => {
    if (storedMode !== null && !chose.current) setThemeMode(storedMode);
  }, [storedMode, stored.dataUpdatedAt]);

  const choose = (value: ThemePreference) => {
    chose.current = true;
    setThemeMode(modeOf(value) ?? 'system');
    client.setQueryData(queryKeys.preference(themePreferenceKey), value);
    invoke('set_app_preference', { key: themePreferenceKey, value }).catch((error) =>
      logFailure('Failed to save theme preference:', error),
    );
  };

  return (
    <SettingsPage title="Appearance">
      <FormControl>
        <FormLabel id="appearance-legend" sx={{ typography: 'body1', fontWeight: 500, color: 'text.primary', mb: 1 }}>
          Appearance
        </FormLabel>
        <RadioGroup
          aria-labelledby="appearance-legend"
          value={chosen}
          onChange={(event) => choose(event.target.value as ThemePreference)}
        >
          {options.map((option) => (
            <FormControlLabel
              key={option.value}
              value={option.value}
              control={<Radio size="small" />}
              label={
                <>
                  <Typography variant="body2" component="span" sx={{ display: 'block' }}>
                    {option.label}
                  </Typography>
                  <Typography variant="caption" component="span" color="text.secondary" sx={{ display: 'block' }}>
                    {option.caption}
                  </Typography>
                </>
              }
              sx={{ alignItems: 'flex-start', mb: 1, '& .MuiRadio-root': { pt: 0.5 } }}
            />
          ))}
        </RadioGroup>
      </FormControl>
    </SettingsPage>
  );
}
