// The documentation site's address: a compiled-in setting.
export const docsSiteUrl = 'https://brevane.dev';

export function docsUrl(path: string): string {
  return `${docsSiteUrl}${path}`;
}
