// Pure pieces of the JSON tree viewer: what a node holds, how it is labelled and what its copy action gives.

export type JsonContainer = readonly unknown[] | { readonly [key: string]: unknown };

export function isContainer(value: unknown): value is JsonContainer {
  return typeof value === 'object' && value !== null;
}

/** The entries of an object or array in their own order; array entries are keyed by their index. */
export function entriesOf(value: JsonContainer): [string | number, unknown][] {
  if (Array.isArray(value)) return value.map((item, index) => [index, item]);
  return Object.entries(value);
}

export function sizeOf(value: JsonContainer): number {
  return Array.isArray(value) ? value.length : Object.keys(value).length;
}

export function sizeLabel(value: JsonContainer): string {
  const n = sizeOf(value);
  if (Array.isArray(value)) return n === 1 ? '1 item' : `${n} items`;
  return n === 1 ? '1 key' : `${n} keys`;
}

/** The root is level 1; a container starts open while its level is within the open levels. */
export function startsOpen(level: number, collapseAfterDepth: number): boolean {
  return level <= collapseAfterDepth;
}

/** What a node's copy action puts on the clipboard: a text value as it is, anything else as compact JSON. */
export function copyText(value: unknown): string {
  if (typeof value === 'string') return value;
  return JSON.stringify(value) ?? String(value);
}

export type LeafKind = 'string' | 'number' | 'boolean' | 'null' | 'other';

export function leafKind(value: unknown): LeafKind {
  if (value === null) return 'null';
  switch (typeof value) {
    case 'string':
      return 'string';
    case 'number':
    case 'bigint':
      return 'number';
    case 'boolean':
      return 'boolean';
    default:
      return 'other';
  }
}

/** A leaf as JSON writes it: texts quoted with their control characters escaped, so none of them acts. */
export function leafText(value: unknown): string {
  if (typeof value === 'string') return JSON.stringify(value);
  if (value === null) return 'null';
  return String(value);
}

/** How a node is named to assistive technology and in its actions. */
export function nodeName(key: string | number | undefined): string {
  if (key === undefined) return 'root';
  return typeof key === 'number' ? `[${key}]` : key === '' ? '""' : key;
}
