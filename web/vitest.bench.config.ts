import { resolve } from 'node:path';
import { defineConfig } from 'vitest/config';

// Benchmarks: not part of the test run; `npx vitest run -c vitest.bench.config.ts` in web/.
export default defineConfig({
  resolve: { alias: { '@': resolve(import.meta.dirname, 'src') } },
  test: {
    root: import.meta.dirname,
    include: ['bench/**/*.test.ts'],
    environment: 'node',
    testTimeout: 600000,
    hookTimeout: 60000,
    fileParallelism: false,
  },
});
