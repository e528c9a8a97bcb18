import { useCallback, useRef, type RefObject } from 'react';
import { isTextField } from '@/lib/textField';
import type { FollowEnd } from '@/logs/utils/followEnd';

/**
 * Feeds the scroller's wheel, key, drag and scroll events to the follow state, and finds arrivals at the
 * top: the list's report, and any further wheel or key upwards while there (where no scroll can happen).
 */
export function useScrollerGestures(
  follow: FollowEnd,
  onTopReached: () => void,
  onAtTopChange: (atTop: boolean) => void,
  header: RefObject<HTMLElement | null>,
) {
  const top = useRef({ onTopReached, onAtTopChange });
  top.current = { onTopReached, onAtTopChange };
  const detach = useRef<(() => void) | null>(null);
  const scroller = useCallback(
    (el: HTMLDivElement | null) => {
      detach.current?.();
      detach.current = null;
      if (!el) return;
      // A smooth scroll of the list towards its end that is still running would carry on past the user's
      // gesture upwards; stopping it where it is leaves the gesture alone to move the list.
      const stopFollowing = () => el.scrollTo({ top: el.scrollTop, behavior: 'instant' });
      const onWheel = (e: WheelEvent) => {
        const wasAway = follow.away;
        follow.wheel(e.deltaMode === WheelEvent.DOM_DELTA_LINE ? e.deltaY * 40 : e.deltaY, el);
        if (follow.away && !wasAway) stopFollowing();
        if (e.deltaY < 0 && el.scrollTop <= 0) top.current.onTopReached();
      };
      const onKey = (e: KeyboardEvent) => {
        if (isTextField(e.target)) return;
        follow.key(e.key, e.shiftKey, el);
        if (e.key !== 'PageUp' && e.key !== 'ArrowUp' && e.key !== 'Home') return;
        if (el.scrollTop <= 0) top.current.onTopReached();
        else if (!follow.away) stopFollowing();
      };
      const onScroll = () => {
        // A narrow window scrolls the rows sideways; the header follows them.
        if (header.current && header.current.scrollLeft !== el.scrollLeft) header.current.scrollLeft = el.scrollLeft;
        follow.scroll(el);
      };
      const onDown = (e: PointerEvent) => {
        if (e.target === el) follow.dragStart();
      };
      const onUp = () => follow.dragEnd(el);
      el.addEventListener('wheel', onWheel, { passive: true });
      el.addEventListener('scroll', onScroll, { passive: true });
      el.addEventListener('pointerdown', onDown);
      document.addEventListener('keydown', onKey, true);
      window.addEventListener('pointerup', onUp);
      detach.current = () => {
        el.removeEventListener('wheel', onWheel);
        el.removeEventListener('scroll', onScroll);
        el.removeEventListener('pointerdown', onDown);
        document.removeEventListener('keydown', onKey, true);
        window.removeEventListener('pointerup', onUp);
      };
    },
    [follow, header],
  );
  // Arriving at the very top is an arrival of its own, told a frame later, once the list has placed its
  // rows (the first row came into view just before and may have fetched already).
  const atTopChange = useCallback((atTop: boolean) => {
    top.current.onAtTopChange(atTop);
    if (atTop) requestAnimationFrame(() => top.current.onTopReached());
  }, []);
  return { scroller, atTopChange };
}
