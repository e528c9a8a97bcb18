import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

// The settings the page shares with the program are written once, in the program's compiled-in
// configuration; the page's build reads them from there and compiles them in (Vite's `define`).
const configHeader = resolve(import.meta.dirname, '../config/app_config.hpp');

function stringSetting(header: string, name: string): string {
  const found = new RegExp(`\\b${name}\\s*=\\s*"([^"\\\\]*)";`).exec(header);
  if (!found?.[1]) throw new Error(`${configHeader}: no string setting ${name}`);
  return found[1];
}

export function appConfigDefines(): Record<string, string> {
  const header = readFileSync(configHeader, 'utf8');
  return { __BREVANE_DOCS_SITE__: JSON.stringify(stringSetting(header, 'kDocumentationSite')) };
}
