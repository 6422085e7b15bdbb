/** Debian's Chromium; browsers are never downloaded. */
export const chromiumPath = process.env.KAVRIM_CHROMIUM ?? '/usr/bin/chromium';

/** The switches every test browser runs with: no sandbox (CI runs as root), no GPU, nothing fetched on its own. */
export const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
