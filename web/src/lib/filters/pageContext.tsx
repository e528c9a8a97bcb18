import { createContext, useContext } from 'react';

/**
 * What the filter page hands to the pieces placed in its slots (header, bar, chips, drawer): the follow
 * toggle of the live tail and the page column, inside which the facet drawer opens.
 */
export interface FilterPageContextValue {
  isFollowing: boolean;
  onToggleFollowing: () => void;
  /** The page column element; null until it is mounted. */
  column: HTMLElement | null;
}

export const FilterPageContext = createContext<FilterPageContextValue>({
  isFollowing: true,
  onToggleFollowing: () => {},
  column: null,
});

export function useFilterPage(): FilterPageContextValue {
  return useContext(FilterPageContext);
}
