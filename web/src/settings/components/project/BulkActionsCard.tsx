// The icon set ships the outline glyph of Delete under this name only.
import DeleteOutline from '@mui/icons-material/DeleteOutlineOutlined';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';
import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { invoke } from '@/lib/backend/commands';
import { showFailure } from '@/lib/backend/failures';
import { bucketListQuery } from '@/lib/query/catalog';
import { announceCatalogChange } from '@/lib/query/catalogChanges';
import { toast } from '@/lib/toast/toastStore';
import { clearedAllNotice, clearedBucketNotice } from '@/settings/utils/clearNotices';
import { SettingsCard } from '@/settings/components/SettingsPage';
import { ClearDialog, type ClearTarget } from './ClearDialog';

export function BulkActionsCard({ projectId }: { projectId: string }) {
  const buckets = useQuery(bucketListQuery(projectId)).data ?? [];
  const [target, setTarget] = useState<ClearTarget | null>(null);
  const [clearing, setClearing] = useState(false);

  const clear = async () => {
    if (target === null) return;
    setClearing(true);
    try {
      if (target.type === 'bucket') {
        const n = await invoke('clear_logs', { projectId, bucketId: target.bucketId });
        toast.success(clearedBucketNotice(n, target.bucketName));
      } else {
        const n = await invoke('clear_logs', { projectId });
        toast.success(clearedAllNotice(n));
      }
      announceCatalogChange({ change: 'logs-cleared', projectId });
    } catch (error) {
      showFailure('Failed to clear logs:', error);
    } finally {
      setClearing(false);
      setTarget(null);
    }
  };

  return (
    <SettingsCard title="Bulk Actions">
      <Button variant="outlined" color="error" startIcon={<DeleteOutline />} onClick={() => setTarget({ type: 'all' })}>
        Clear All Logs
      </Button>
      {buckets.length > 0 && (
        <Box sx={{ mt: 2 }}>
          <Typography variant="caption" color="text.secondary" component="p" sx={{ mb: 1 }}>
            Clear by bucket:
          </Typography>
          <Box sx={{ display: 'flex', flexDirection: 'column', gap: 1 }}>
            {buckets.map((bucket) => (
              <Button
                key={bucket.id}
                variant="outlined"
                size="small"
                fullWidth
                startIcon={<DeleteOutline />}
                onClick={() => setTarget({ type: 'bucket', bucketId: bucket.id, bucketName: bucket.name })}
                sx={{
                  justifyContent: 'flex-start',
                  color: 'text.secondary',
                  borderColor: 'divider',
                  '&:hover': { color: 'error.main', borderColor: 'error.main' },
                }}
              >
                {bucket.name}
              </Button>
            ))}
          </Box>
        </Box>
      )}
      <ClearDialog target={target} clearing={clearing} onCancel={() => setTarget(null)} onClear={() => void clear()} />
    </SettingsCard>
  );
}
