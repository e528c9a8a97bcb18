import { resolve } from 'node:path';
import { defineConfig } from 'vitest/config';

// Browser tests drive Debian's Chromium through playwright-core against the built page.
export default defineConfig({
  resolve: { alias: { '@': resolve(import.meta.dirname, 'src') } },
  test: {
    include: ['tests/browser/**/*.test.ts'],
    environment: 'node',
    testTimeout: 30000,
    hookTimeout: 60000,
    fileParallelism: false,
  },
});
