import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { twemojiAssets } from './messaging/emoji/twemojiAssets.js';

export default defineConfig({
  plugins: [react(), twemojiAssets()],
  // Relative URLs so the same build works from the service and from the host's own scheme.
  base: '/',
  server: { port: 1420, strictPort: true },
  build: { outDir: 'dist', emptyOutDir: true, sourcemap: false },
  test: {
    environment: 'jsdom',
    // Socket tests wait out real reconnection back-off, which a loaded machine stretches.
    testTimeout: 20_000,
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['dist/**', 'node_modules/**'],
  },
});
