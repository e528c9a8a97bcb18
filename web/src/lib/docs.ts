// The documentation site's address: a compiled-in setting, which the build takes from the program's
// configuration (appConfig.ts) and writes in here.
declare const __BREVANE_DOCS_SITE__: string;
export const docsSiteUrl = __BREVANE_DOCS_SITE__;

export function docsUrl(path: string): string {
  return `${docsSiteUrl}${path}`;
}
