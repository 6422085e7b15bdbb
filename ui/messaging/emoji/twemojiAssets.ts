// Build-time only (imported by vite.config.ts): serves and copies the Twemoji images the front end
// uses from the installed @twemoji/svg package, so emoji draw offline and inside the desktop
// window's content security policy.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import type { Plugin } from 'vite';
import { bundledEmojiFiles } from './catalogue.js';
import { LOCAL_EMOJI_BASE } from './twemoji.js';

function svgDirectory(): string {
  const require = createRequire(import.meta.url);
  return dirname(require.resolve('@twemoji/svg/package.json'));
}

/** Copies the picker's emoji images into the build under /emoji/ and serves them in development. */
export function twemojiAssets(): Plugin {
  const prefix = LOCAL_EMOJI_BASE.replace(/^\//, '');
  return {
    name: 'kavrim-twemoji-assets',
    configureServer(server) {
      const dir = svgDirectory();
      const files = bundledEmojiFiles();
      server.middlewares.use(LOCAL_EMOJI_BASE, (req, res, next) => {
        const name = (req.url ?? '').replace(/^\//, '').split('?')[0] ?? '';
        if (!files.has(name)) return next();
        res.setHeader('content-type', 'image/svg+xml');
        res.end(readFileSync(join(dir, name)));
      });
    },
    generateBundle() {
      const dir = svgDirectory();
      for (const name of bundledEmojiFiles()) {
        const path = join(dir, name);
        if (!existsSync(path)) {
          this.warn(`no Twemoji image ${name}`);
          continue;
        }
        this.emitFile({ type: 'asset', fileName: `${prefix}${name}`, source: readFileSync(path) });
      }
    },
  };
}
