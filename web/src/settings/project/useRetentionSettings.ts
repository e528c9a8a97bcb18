import { useCallback, useEffect, useState } from 'react';
import { invoke } from '@/lib/backend/commands';
import type { BucketSettings, ProjectSettings } from '@/lib/backend/records';
import { readRetention, retentionText } from '../retention';

/** The retention of one project and of its buckets: loaded when the page opens, edited, saved one by one. */
export function useRetentionSettings(projectId: string) {
  const [loaded, setLoaded] = useState<ProjectSettings | null>(null);
  const [text, setText] = useState('');
  const [autoDelete, setAutoDelete] = useState(false);
  const [saving, setSaving] = useState(false);
  const [bucketSettings, setBucketSettings] = useState<BucketSettings[]>([]);
  const [bucketTexts, setBucketTexts] = useState<Record<string, string>>({});
  const [savedBucketTexts, setSavedBucketTexts] = useState<Record<string, string>>({});
  const [savingBucket, setSavingBucket] = useState<string | null>(null);

  const loadProject = useCallback(async () => {
    let settings: ProjectSettings;
    try {
      settings = await invoke('get_project_settings', { projectId });
    } catch (error) {
      console.error('Failed to load project settings:', error);
      settings = { projectId, logRetentionDays: null, autoDeleteOldLogs: false };
    }
    setLoaded(settings);
    setText(retentionText(settings.logRetentionDays));
    setAutoDelete(settings.autoDeleteOldLogs);
  }, [projectId]);

  useEffect(() => {
    void loadProject();
    invoke('get_bucket_settings', { projectId }).then(
      (list) => {
        const texts = Object.fromEntries(list.map((b) => [b.bucketId, retentionText(b.logRetentionDays)]));
        setBucketSettings(list);
        setBucketTexts(texts);
        setSavedBucketTexts(texts);
      },
      (error) => console.error('Failed to load bucket settings:', error),
    );
  }, [projectId, loadProject]);

  const reading = readRetention(text);
  const changed =
    loaded !== null && (text !== retentionText(loaded.logRetentionDays) || autoDelete !== loaded.autoDeleteOldLogs);
  const canSave = loaded !== null && reading.valid && !saving && changed;

  const save = async () => {
    if (!reading.valid) return;
    setSaving(true);
    try {
      await invoke('update_project_settings', {
        projectId,
        logRetentionDays: reading.days,
        autoDeleteOldLogs: autoDelete,
      });
      await loadProject();
    } catch (error) {
      console.error('Failed to save project settings:', error);
    } finally {
      setSaving(false);
    }
  };

  const bucketText = (bucketId: string) => bucketTexts[bucketId] ?? '';
  const canSaveBucket = (bucketId: string) =>
    savingBucket !== bucketId &&
    bucketText(bucketId) !== (savedBucketTexts[bucketId] ?? '') &&
    readRetention(bucketText(bucketId)).valid;

  const saveBucket = async (bucketId: string) => {
    const sent = bucketText(bucketId);
    const bucketReading = readRetention(sent);
    if (!bucketReading.valid) return;
    // One slot: a second save takes it over, and whichever call ends first empties it.
    setSavingBucket(bucketId);
    try {
      await invoke('update_bucket_settings', { bucketId, logRetentionDays: bucketReading.days });
      setSavedBucketTexts((saved) => ({ ...saved, [bucketId]: sent }));
    } catch (error) {
      console.error('Failed to save bucket retention:', error);
    } finally {
      setSavingBucket(null);
    }
  };

  return {
    text,
    setText,
    autoDelete,
    setAutoDelete,
    saving,
    canSave,
    save,
    bucketSettings,
    bucketText,
    setBucketText: (bucketId: string, value: string) => setBucketTexts((texts) => ({ ...texts, [bucketId]: value })),
    savingBucket,
    canSaveBucket,
    saveBucket,
  };
}

export type RetentionSettings = ReturnType<typeof useRetentionSettings>;
