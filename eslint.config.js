import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import { layersPlugin } from './ui/scripts/eslint-layers.mjs';

const LIBRARY_DOORS = [
  { name: 'socket.io-client', message: 'Use the realtime gateway in ui/core/realtime.' },
  { name: 'livekit-client', message: 'Use the media wrapper in ui/core/.' },
];
const HOST_BRIDGE_DOOR = {
  group: ['**/core/host/*', '!**/core/host/index'],
  message: 'Import the host bridge through ui/core/host (its index).',
};

export default tseslint.config(
  { ignores: ['**/dist/**', '**/node_modules/**', 'host/**', 'var/**', '**/test-results/**', 'build/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    languageOptions: { globals: { ...globals.node } },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['ui/**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
    },
  },
  {
    // One door to each library: only ui/core/ wraps the realtime, media and host-bridge internals.
    files: ['ui/**/*.{ts,tsx}'],
    ignores: ['ui/core/**'],
    rules: {
      'no-restricted-globals': [
        'error',
        { name: 'alert', message: 'Use DialogService (ui/core/dialog).' },
        { name: 'confirm', message: 'Use DialogService (ui/core/dialog).' },
        { name: 'prompt', message: 'Use DialogService (ui/core/dialog).' },
      ],
      'no-restricted-imports': ['error', { paths: LIBRARY_DOORS, patterns: [HOST_BRIDGE_DOOR] }],
    },
  },
  {
    // Dependencies point one way: core <- subsystems <- shell (see ui/scripts/eslint-layers.mjs).
    files: ['ui/**/*.{ts,tsx}'],
    plugins: { layers: layersPlugin },
    rules: { 'layers/import-direction': 'error' },
  },
);
