import { z } from 'zod';
import { emitRaw, subscribe, type Unlisten } from '@/platform/bridge';
import { catalogChangeSchema, type CatalogChange } from './catalogChange';
import {
  bucketSchema,
  logBatchPayloadSchema,
  projectSchema,
  type Bucket,
  type LogBatchPayload,
  type Project,
} from './records';

/** Events the page receives or sends, with their payloads. */
export interface Events {
  'brevane-log-batch': LogBatchPayload;
  'brevane-new-project': Project;
  'brevane-new-bucket': Bucket;
  'brevane-tags-updated': string;
  'open-settings': null;
  'new-window': null;
  'menu-action': string;
  'context-menu-action': string;
  'settings-navigate': string;
  'catalog-changed': CatalogChange;
}

export type EventName = keyof Events;

const payloadSchemas: { [K in EventName]: z.ZodType<Events[K]> } = {
  'brevane-log-batch': logBatchPayloadSchema,
  'brevane-new-project': projectSchema,
  'brevane-new-bucket': bucketSchema,
  'brevane-tags-updated': z.string(),
  'open-settings': z.null().catch(null),
  'new-window': z.null().catch(null),
  'menu-action': z.string(),
  'context-menu-action': z.string(),
  'settings-navigate': z.string(),
  'catalog-changed': catalogChangeSchema,
};

/**
 * Subscribes this window to an event for as long as the returned function is not called. A payload that
 * does not have the event's form is dropped, as an undeliverable event would be.
 */
export function onEvent<K extends EventName>(name: K, handler: (payload: Events[K]) => void): Unlisten {
  const schema = payloadSchemas[name];
  return subscribe<unknown>(name, (payload) => {
    const checked = schema.safeParse(payload);
    if (checked.success) handler(checked.data);
  });
}

export function emitEvent<K extends EventName>(name: K, payload: Events[K]): Promise<void> {
  return emitRaw(name, payload);
}
