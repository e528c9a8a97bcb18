import { useSyncExternalStore } from 'react';
import { pickerIcons, type IconComponent } from './pickerIcons';

// Icons by name. The picker's icons are part of the page's script; the whole set, which a stored workspace
// may name, is a large module of its own, loaded the first time a name outside the picker's list is asked
// for. Lookups take only own entries whose name looks like an icon's, so that names every object carries
// ("constructor", "__proto__", "toString") are never taken for icons.

const pickerSet: ReadonlyMap<string, IconComponent> = new Map(pickerIcons);
const iconNamePattern = /^[A-Z][A-Za-z0-9]*$/;

let fullSet: Readonly<Record<string, unknown>> | null = null;
let loading: Promise<void> | null = null;
let failed = false;
const listeners = new Set<() => void>();
let version = 0;

function changed(): void {
  version++;
  for (const listener of listeners) listener();
}

/** Loads the whole icon set once; later calls share the first load. A failed load is not retried. */
export function loadIconSet(): Promise<void> {
  loading ??= import('@mui/icons-material').then(
    (module) => {
      fullSet = module as unknown as Record<string, unknown>;
      changed();
    },
    () => {
      failed = true;
      changed();
    },
  );
  return loading;
}

function isComponent(value: unknown): value is IconComponent {
  return (typeof value === 'object' && value !== null) || typeof value === 'function';
}

/** The icon of a name in a set of icons by name, or null; only the set's own entries count. */
export function iconIn(set: Readonly<Record<string, unknown>>, name: string): IconComponent | null {
  if (!iconNamePattern.test(name) || !Object.hasOwn(set, name)) return null;
  const value = set[name];
  return isComponent(value) ? value : null;
}

/**
 * The icon of a name: the component, null when the set holds no icon of that name, or undefined while the
 * whole set is still loading (which this call starts).
 */
export function lookupIcon(name: string): IconComponent | null | undefined {
  if (!iconNamePattern.test(name)) return null;
  const picked = pickerSet.get(name);
  if (picked) return picked;
  if (fullSet) return iconIn(fullSet, name);
  if (failed) return null;
  void loadIconSet();
  return undefined;
}

/** Whether the set holds an icon of this name; undefined while that is not known yet. */
export function hasIcon(name: string): boolean | undefined {
  const icon = lookupIcon(name);
  return icon === undefined ? undefined : icon !== null;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Re-renders the caller once the whole set has loaded, so that its lookups give their final answer. */
export function useIconSetVersion(): number {
  return useSyncExternalStore(subscribe, () => version);
}
