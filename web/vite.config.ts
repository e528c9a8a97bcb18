import { basename, resolve } from 'node:path';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';
import { appConfigDefines } from './appConfig';

// The output becomes the program's compiled-in asset table: plain files with content hashes, nothing inlined,
// no inline script (every page runs under a strict content security policy).
export default defineConfig({
  plugins: [react()],
  define: appConfigDefines(),
  resolve: { alias: { '@': resolve(import.meta.dirname, 'src') } },
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    assetsInlineLimit: 0,
    cssCodeSplit: true,
    sourcemap: false,
    chunkSizeWarningLimit: 2000,
    target: 'es2022',
    rollupOptions: {
      output: {
        entryFileNames: 'assets/[name]-[hash].js',
        // A route view's module is named after its file (index, route, _projectId, inspector._logId, ...).
        chunkFileNames: (chunk) => {
          const file = chunk.facadeModuleId ? basename(chunk.facadeModuleId).replace(/\.[jt]sx?$/, '') : chunk.name;
          return `assets/${file}-[hash].js`;
        },
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
});
