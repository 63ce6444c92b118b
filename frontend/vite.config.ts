/// <reference types="vitest/config" />
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vite';

/**
 * `import text from './x.json?text'` gives the file's JSON compacted into one string. The page
 * parses a dictionary from such a string when it first needs it: a string costs the script's
 * parse far less than the same data as an object literal, and JSON.parse reads it faster still.
 */
function jsonText(): Plugin {
  return {
    name: 'quorvel-json-text',
    enforce: 'pre',
    async load(id) {
      const [file, query] = id.split('?');
      if (query !== 'text' || !file.endsWith('.json')) return null;
      this.addWatchFile(file);
      const compact = JSON.stringify(JSON.parse(await readFile(file, 'utf8')));
      return { code: `export default ${JSON.stringify(compact)};`, map: null };
    },
  };
}

export default defineConfig(({ command }) => ({
  base: '/',
  plugins: [jsonText(), react(), tailwindcss()],
  resolve: {
    // The router's package points every import at its development build (warnings for the
    // developer); the shipped page takes the production build beside it.
    alias:
      command === 'build'
        ? [{ find: /^react-router$/, replacement: fileURLToPath(new URL('./node_modules/react-router/dist/production/index.mjs', import.meta.url)) }]
        : [],
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Every static file stays a file of its own: the desktop shell embeds the build folder file by file.
    assetsInlineLimit: 0,
    // Both web views load module preloads natively.
    modulePreload: { polyfill: false },
    // One page, but in four files loaded together from the start: the browser compiles each on a
    // thread of its own while they arrive, where one large file kept the page waiting for a single
    // thread. Split by kind, never by route: every screen's code is there from the start.
    rolldownOptions: {
      output: {
        codeSplitting: {
          groups: [
            { name: 'react', test: /node_modules[\\/](react|react-dom|scheduler)[\\/]/ },
            { name: 'vendor', test: /node_modules[\\/]/ },
            { name: 'texts', test: /[\\/]locales[\\/]/ },
          ],
        },
      },
    },
  },
  server: {
    host: '127.0.0.1',
    port: 5173,
    strictPort: true,
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['./src/app/testSetup.ts'],
    testTimeout: 15000,
    include: ['src/**/*.test.{ts,tsx}'],
  },
}));
