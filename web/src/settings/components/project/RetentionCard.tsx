import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import FormControlLabel from '@mui/material/FormControlLabel';
import Switch from '@mui/material/Switch';
import Typography from '@mui/material/Typography';
import { RetentionField } from '@/settings/components/RetentionField';
import { SettingsCard } from '@/settings/components/SettingsPage';
import type { RetentionSettings } from '@/settings/hooks/useRetentionSettings';

export function RetentionCard({ settings }: { settings: RetentionSettings }) {
  const s = settings;
  return (
    <SettingsCard title="Log Retention">
      <Box sx={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
        <Typography variant="body2" sx={{ fontWeight: 500 }}>
          Project Default
        </Typography>
        <RetentionField
          fullWidth
          label="Retention days"
          placeholder="Leave empty to keep logs forever"
          helperText="Delete logs older than this many days"
          value={s.text}
          onChange={s.setText}
        />
        <FormControlLabel
          control={<Switch checked={s.autoDelete} onChange={(event) => s.setAutoDelete(event.target.checked)} />}
          label="Automatically delete old logs"
        />
        <Box>
          <Button variant="outlined" disabled={!s.canSave} onClick={() => void s.save()}>
            {s.saving ? 'Saving...' : 'Save Settings'}
          </Button>
        </Box>
        {s.bucketSettings.length > 0 && (
          <Box component="section" aria-label="Per-Bucket Overrides" sx={{ mt: 1 }}>
            <Typography variant="body2" sx={{ fontWeight: 500 }}>
              Per-Bucket Overrides
            </Typography>
            <Typography variant="caption" color="text.secondary" component="p" sx={{ mb: 1.5 }}>
              Set retention days per bucket. Leave empty to use the project default.
            </Typography>
            <Box sx={{ display: 'flex', flexDirection: 'column', gap: 1.5 }}>
              {s.bucketSettings.map((bucket) => (
                <Box
                  key={bucket.bucketId}
                  role="group"
                  aria-label={bucket.name}
                  sx={{ display: 'flex', alignItems: 'flex-start', gap: 1.5 }}
                >
                  <Typography variant="body2" sx={{ minWidth: 120, pt: 1, overflowWrap: 'anywhere' }}>
                    {bucket.name}
                  </Typography>
                  <Box sx={{ flex: 1 }}>
                    <RetentionField
                      fullWidth
                      ariaLabel={`Retention days of ${bucket.name}`}
                      placeholder="Default"
                      value={s.bucketText(bucket.bucketId)}
                      onChange={(text) => s.setBucketText(bucket.bucketId, text)}
                    />
                  </Box>
                  <Button
                    variant="outlined"
                    size="small"
                    disabled={!s.canSaveBucket(bucket.bucketId)}
                    onClick={() => void s.saveBucket(bucket.bucketId)}
                    sx={{ mt: 0.5 }}
                  >
                    {s.savingBucket === bucket.bucketId ? 'Saving...' : 'Save'}
                  </Button>
                </Box>
              ))}
            </Box>
          </Box>
        )}
      </Box>
    </SettingsCard>
  );
}
