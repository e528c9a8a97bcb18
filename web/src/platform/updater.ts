import { z } from 'zod';
import { invokeRaw } from './bridge';

// The shell's updater. A check leaves the offer in the shell under a resource id; installing names only
// that id, so the page never chooses what is downloaded or which signature it must carry.

const recordSchema = z.object({
  rid: z.number().int(),
  available: z.boolean(),
  currentVersion: z.string(),
  version: z.string(),
  date: z.string().nullable(),
  body: z.string().nullable(),
  rawJson: z.unknown(),
});

export type UpdateRecord = z.infer<typeof recordSchema>;

/** An offered update, held by the shell until it is closed or the window goes. */
export class Update {
  constructor(readonly record: UpdateRecord) {}

  get available(): boolean {
    return this.record.available;
  }

  get version(): string {
    return this.record.version;
  }

  /** Downloads the update, verifies its signature and installs it over the program; it runs from the next start. */
  async downloadAndInstall(): Promise<void> {
    await invokeRaw('shell:updater.download_and_install', { rid: this.record.rid });
  }

  /** Lets the shell forget the offer. */
  async close(): Promise<void> {
    await invokeRaw('shell:resources.close', { rid: this.record.rid });
  }
}

/** The newer release the update endpoint offers, or null when the program is up to date. */
export async function checkForUpdate(): Promise<Update | null> {
  const answer = await invokeRaw('shell:updater.check');
  if (answer === null) return null;
  const checked = recordSchema.safeParse(answer);
  if (!checked.success) throw `Unexpected answer from the updater: ${checked.error.issues[0]?.message ?? 'invalid'}`;
  return new Update(checked.data);
}
