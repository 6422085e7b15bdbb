// Dashboard switch benchmark: the real service and the built page in Debian's Chromium. One user
// owns a server of 50 channels (in five categories) and a small one; the page switches between them
// and times, inside the page, the click on the rail icon to the first frame painted after all 50
// cards are in the document. Prints figures; never fails on a slow result.
/* global document, requestAnimationFrame, MutationObserver -- the switch timer runs inside the page. */
import { api, launchChromium, register, startService } from '../support/pageService.mjs';

const ROUNDS = Number(process.env.ROUNDS ?? 20);
const CHANNELS = 50;

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), min: sorted[0], max: sorted.at(-1) };
}

const fmt = (s) =>
  `median ${s.median.toFixed(1)} ms, p95 ${s.p95.toFixed(1)} ms (min ${s.min.toFixed(1)}, max ${s.max.toFixed(1)})`;

const service = await startService();
const browser = await launchChromium();
try {
  const tokens = await register(service.url);
  const t = tokens.accessToken;
  const big = await api(service.url, 'POST', '/servers', { name: 'Big' }, t);
  await api(service.url, 'POST', '/servers', { name: 'Small' }, t);
  const categories = [];
  for (let i = 0; i < 5; i += 1)
    categories.push(await api(service.url, 'POST', `/servers/${big.id}/categories`, { name: `Group ${i}` }, t));
  // The server starts with one channel of its own.
  for (let i = 1; i < CHANNELS; i += 1) {
    const type = i % 10 === 0 ? 'VOICE' : 'TEXT';
    await api(
      service.url,
      'POST',
      `/servers/${big.id}/channels`,
      { name: `channel-${i}`, type, categoryId: categories[i % 5].id },
      t,
    );
  }

  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.addInitScript((tk) => {
    localStorage.setItem('kavrim_token', tk.accessToken);
    localStorage.setItem('kavrim_refresh_token', tk.refreshToken);
  }, tokens);
  await page.goto(`${service.url}/`);
  await page.getByTestId('main-layout').waitFor({ timeout: 30_000 });

  /** Clicks a rail server and answers ms from the click to the frame after `cards` cards exist. */
  const timeSwitch = (name, cards) =>
    page.evaluate(
      ([serverName, count]) =>
        new Promise((resolve) => {
          const button = document.querySelector(`[data-testid="rail-servers"] button[aria-label="${serverName}"]`);
          const done = (t0) => {
            const check = () => {
              const n = document.querySelectorAll('[data-testid="server-dashboard"] [data-card-id]').length;
              if (n >= count) {
                observer.disconnect();
                // The first frame after the cards are in the document: painted at the following task.
                requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
                return true;
              }
              return false;
            };
            const observer = new MutationObserver(check);
            observer.observe(document.body, { childList: true, subtree: true });
            check();
          };
          button.addEventListener('click', () => done(performance.now()), { capture: true, once: true });
          button.click();
        }),
      [name, cards],
    );

  const first = await timeSwitch('Big', CHANNELS);
  await timeSwitch('Small', 1);
  const cached = [];
  for (let i = 0; i < ROUNDS; i += 1) {
    cached.push(await timeSwitch('Big', CHANNELS));
    await page.waitForTimeout(150);
    await timeSwitch('Small', 1);
    await page.waitForTimeout(150);
  }
  console.log(`dashboard switch, ${CHANNELS} channels, Chromium ${browser.version()}`);
  console.log(`  first visit (network):  ${first.toFixed(1)} ms`);
  console.log(`  from cache, ${ROUNDS} runs:  ${fmt(stats(cached))}`);
  console.log('  goal from cache: under 100 ms');
} finally {
  await browser.close();
  await service.stop();
}
