import { createContext, useContext, type ReactNode } from 'react';
import { useStore } from 'zustand';
import type { InterfaceState, InterfaceStore } from './store';

const StoreContext = createContext<InterfaceStore | null>(null);

export function StoreProvider({ store, children }: { store: InterfaceStore; children: ReactNode }) {
  return <StoreContext.Provider value={store}>{children}</StoreContext.Provider>;
}

export function useInterfaceStoreApi(): InterfaceStore {
  const store = useContext(StoreContext);
  if (!store) throw new Error('The interface store is not provided');
  return store;
}

/** Reads one field (or a value derived from the state); the view re-renders only when that value changes. */
export function useAppState<T>(selector: (state: InterfaceState) => T): T {
  return useStore(useInterfaceStoreApi(), selector);
}
