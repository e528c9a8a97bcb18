import type { QueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { renameFilter } from '@/lib/filters/commands';
import { dropFailure } from '@/lib/backend/failures';
import type { Filter } from '@/lib/backend/records';

/** A rename under way: the filter it belongs to, that filter's name and the text typed so far. */
export interface Rename {
  filterId: string;
  name: string;
  text: string;
}

/**
 * The header's rename of the filter it shows. The header stays mounted when the page moves to another
 * filter, so a rename belongs to the filter it was started on: a switch of filter ends it by committing what
 * was typed to that filter, and the next filter shows no field.
 */
export function useRename(client: QueryClient, filter: Filter) {
  const [rename, setRename] = useState<Rename | null>(null);
  // Handlers and effects read the rename as it is now, not as the render they were made in saw it.
  const current = useRef<Rename | null>(null);
  const committing = useRef(false);
  const update = (next: Rename | null) => {
    current.current = next;
    setRename(next);
  };

  const send = (r: Rename): Promise<void> | null => {
    const name = r.text.trim();
    if (name === '' || r.text === r.name) return null;
    committing.current = true;
    return renameFilter(client, r.filterId, name).finally(() => {
      committing.current = false;
    });
  };

  const commit = () => {
    const r = current.current;
    if (r === null || committing.current) return;
    const sent = send(r);
    if (sent === null) update(null);
    else
      void dropFailure(
        sent.then(() => {
          if (current.current?.filterId === r.filterId) update(null);
        }),
        'a failed rename keeps the field open with the typed text',
      );
  };

  useEffect(() => {
    const r = current.current;
    if (r === null || r.filterId === filter.id) return;
    const sent = committing.current ? null : send(r);
    if (sent !== null)
      void dropFailure(sent, 'the filter switched to shows no field, so a failed rename has nowhere to show');
    update(null);
    // Only a switch to another filter ends the rename here.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [filter.id]);

  // A new name of the filter (after a reload of the list) replaces the text being edited.
  useEffect(() => {
    const r = current.current;
    if (r !== null && r.filterId === filter.id) update({ ...r, name: filter.name, text: filter.name });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [filter.name]);

  return {
    /** The rename of the filter shown, or null when its name is not being edited. */
    rename: rename !== null && rename.filterId === filter.id ? rename : null,
    begin: () => update({ filterId: filter.id, name: filter.name, text: filter.name }),
    edit: (text: string) => {
      const r = current.current;
      if (r !== null) update({ ...r, text });
    },
    commit,
    cancel: () => update(null),
  };
}
