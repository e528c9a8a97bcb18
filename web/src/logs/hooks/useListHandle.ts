import { useCallback, useEffect, useRef, useState } from 'react';
import type { TableVirtuosoHandle } from 'react-virtuoso';
import type { InterfaceStore } from '@/lib/store/store';
import { FollowEnd } from '@/logs/utils/followEnd';

/**
 * The list's handle and the user's gestures away from its end and back; the store holds a handle for the
 * menu actions that scroll the list to its ends. `listGeneration` counts the lists shown anew.
 */
export function useListHandle(store: InterfaceStore, listGeneration: number) {
  const listRef = useRef<TableVirtuosoHandle>(null);
  // Whether the user scrolled away from the end; the list follows new rows only while not.
  const [away, setAway] = useState(false);
  const [follow] = useState(() => new FollowEnd(setAway));
  const scrollToLast = useCallback(() => {
    follow.toEnd();
    listRef.current?.scrollToIndex({ index: 'LAST', behavior: 'smooth' });
  }, [follow]);
  useEffect(() => {
    store.getState().setLogListHandle({
      scrollToFirst: () => {
        follow.leave();
        listRef.current?.scrollToIndex({ index: 0, behavior: 'smooth' });
      },
      scrollToLast,
    });
    return () => store.getState().setLogListHandle(null);
  }, [store, scrollToLast, follow]);

  // A list shown anew opens at its end, so it follows from there.
  useEffect(() => follow.toEnd(), [follow, listGeneration]);

  return { listRef, follow, away, scrollToLast };
}
