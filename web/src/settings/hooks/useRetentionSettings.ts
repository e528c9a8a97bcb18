import { useQuery, useQueryClient, type UseQueryResult } from '@tanstack/react-query';
import { useState } from 'react';
import { invoke } from '@/lib/backend/commands';
import { logFailure } from '@/lib/backend/failures';
import type { BucketSettings, ProjectSettings } from '@/lib/backend/records';
import { queryKeys } from '@/lib/query/keys';
import { bucketSettingsQuery, projectSettingsQuery } from '@/lib/query/settings';
import { readRetention, retentionText } from '@/settings/utils/retention';

const noBuckets: BucketSettings[] = [];

/** When the query last answered or failed, 0 before that: each load starts the fields afresh. */
function loadedAt(query: UseQueryResult<unknown>): number {
  return query.isPending ? 0 : Math.max(query.dataUpdatedAt, query.errorUpdatedAt);
}

/** The retention of one project and of its buckets: loaded when the page opens, edited, saved one by one. */
export function useRetentionSettings(projectId: string) {
  const client = useQueryClient();
  const projectQuery = useQuery(projectSettingsQuery(projectId));
  const bucketQuery = useQuery(bucketSettingsQuery(projectId));
  const [loaded, setLoaded] = useState<ProjectSettings | null>(null);
  const [projectLoadedAt, setProjectLoadedAt] = useState(0);
  const [text, setText] = useState('');
  const [autoDelete, setAutoDelete] = useState(false);
  const [saving, setSaving] = useState(false);
  const [bucketsLoadedAt, setBucketsLoadedAt] = useState(0);
  const [bucketTexts, setBucketTexts] = useState<Record<string, string>>({});
  const [savedBucketTexts, setSavedBucketTexts] = useState<Record<string, string>>({});
  const [savingBucket, setSavingBucket] = useState<string | null>(null);

  // A failed load (logged by the query) reads as no retention.
  if (loadedAt(projectQuery) !== projectLoadedAt) {
    const settings: ProjectSettings = projectQuery.isSuccess
      ? projectQuery.data
      : { projectId, logRetentionDays: null, autoDeleteOldLogs: false };
    setProjectLoadedAt(loadedAt(projectQuery));
    setLoaded(settings);
    setText(retentionText(settings.logRetentionDays));
    setAutoDelete(settings.autoDeleteOldLogs);
  }
  // A failed load (logged by the query) leaves the list empty.
  const bucketSettings = bucketQuery.data ?? noBuckets;
  if (bucketQuery.isSuccess && bucketQuery.dataUpdatedAt !== bucketsLoadedAt) {
    const texts = Object.fromEntries(bucketSettings.map((b) => [b.bucketId, retentionText(b.logRetentionDays)]));
    setBucketsLoadedAt(bucketQuery.dataUpdatedAt);
    setBucketTexts(texts);
    setSavedBucketTexts(texts);
  }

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
      // Not thrown: a failed reload is the query's, and reads as no retention.
      await client.refetchQueries({ queryKey: queryKeys.projectSettings(projectId), exact: true });
    } catch (error) {
      logFailure('Failed to save project settings:', error);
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
      logFailure('Failed to save bucket retention:', error);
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
