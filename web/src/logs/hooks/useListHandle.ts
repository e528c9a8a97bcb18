import { useCallback, useEffect, useRef, useState } from 'react';
import type { InterfaceStore } from '@/lib/store/store';
import type { LogListHandle } from '@/logs/components/LogList';
import { FollowEnd } from '@/logs/utils/followEnd';

/**
 * The list's handle and the reader of the user's gestures away from its end and back, which tells the
 * store's follow state; the store also holds a handle for the menu actions that scroll the list to its
 * ends. `listGeneration` counts the lists shown anew.
 */
export function useListHandle(store: InterfaceStore, listGeneration: number) {
  const listRef = useRef<LogListHandle>(null);
  const [gestures] = useState(
    () =>
      new FollowEnd({
        get away() {
          return store.getState().follow.away;
        },
        setAway: (away) => store.getState().setAway(away),
      }),
  );
  // A list that is gone is away from nothing: the next one opens at its end.
  useEffect(() => () => store.getState().setAway(false), [store]);
  const scrollToLast = useCallback(() => {
    gestures.toEnd();
    listRef.current?.scrollToEnd('smooth');
  }, [gestures]);
  useEffect(() => {
    store.getState().setLogListHandle({
      scrollToFirst: () => {
        gestures.leave();
        listRef.current?.scrollToStart('smooth');
      },
      scrollToLast,
    });
    return () => store.getState().setLogListHandle(null);
  }, [store, scrollToLast, gestures]);

  // A list shown anew opens at its end, so it follows from there.
  useEffect(() => gestures.toEnd(), [gestures, listGeneration]);

  return { listRef, gestures, scrollToLast };
}
