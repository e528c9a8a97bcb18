import { docsUrl } from '@/lib/docs';

// The two outside pages of the About page: compiled-in settings.
export const codeHostName = 'GitHub';
export const repositoryUrl = 'https://github.com/brevane-app/brevane';
export const documentationUrl = docsUrl('/docs');
