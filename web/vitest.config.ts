import { resolve } from 'node:path';
import { defineConfig } from 'vitest/config';
import { appConfigDefines } from './appConfig';

export default defineConfig({
  define: appConfigDefines(),
  resolve: { alias: { '@': resolve(import.meta.dirname, 'src') } },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    environment: 'node',
  },
});
