import { defineConfig } from 'vitest/config';

// Browser tests drive Debian's Chromium through playwright-core against the built page.
export default defineConfig({
  test: {
    include: ['tests/browser/**/*.test.ts'],
    environment: 'node',
    testTimeout: 30000,
    hookTimeout: 60000,
    fileParallelism: false,
  },
});
