import { createContext, useContext } from 'react';

/**
 * What the filter page hands to the pieces placed in its slots (header, bar, chips, drawer): the follow
 * pause toggle of the live tail (the follow state itself is read from the store) and the page column,
 * inside which the facet drawer opens.
 */
export interface FilterPageContextValue {
  onTogglePause: () => void;
  /** The page column element; null until it is mounted. */
  column: HTMLElement | null;
}

export const FilterPageContext = createContext<FilterPageContextValue>({
  onTogglePause: () => {},
  column: null,
});

export function useFilterPage(): FilterPageContextValue {
  return useContext(FilterPageContext);
}
