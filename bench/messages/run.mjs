// Message list benchmark: the real service and the built page in Debian's Chromium. One user owns
// a server; its "general" channel is opened full size and its list is given 10,000 messages (five
// authors, texts of varied length, some replies and reactions) through the page's message store.
// The list is then scrolled from the newest message to the oldest and back, one step per frame, and
// every frame's duration is taken from requestAnimationFrame. Prints p50/p95 frame times, the rows
// in the document and the page heap; never fails on a slow result.
/* global window, document, requestAnimationFrame -- the scroll runs inside the page. */
import { api, launchChromium, register, startService } from '../support/pageService.mjs';

const COUNT = Number(process.env.MESSAGES ?? 10_000);
const STEP_PX = Number(process.env.STEP_PX ?? 240);

function percentile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

const service = await startService();
const browser = await launchChromium(['--enable-precise-memory-info']);
try {
  const tokens = await register(service.url);
  await api(service.url, 'POST', '/servers', { name: 'Bench Hall' }, tokens.accessToken);

  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.addInitScript((tk) => {
    window.__KAVRIM_E2E__ = true;
    localStorage.setItem('kavrim_token', tk.accessToken);
    localStorage.setItem('kavrim_refresh_token', tk.refreshToken);
  }, tokens);
  await page.goto(`${service.url}/`);
  await page.getByTestId('main-layout').waitFor({ timeout: 30_000 });
  await page.getByTestId('rail-servers').getByRole('button', { name: 'Bench Hall' }).click();
  await page.getByTestId('channel-card-general').dblclick();
  await page.getByTestId('channel-messages').waitFor();
  const heapBefore = await page.evaluate(() => performance.memory?.usedJSHeapSize ?? 0);

  const fillMs = await page.evaluate((count) => {
    const stores = window.__KAVRIM_STORES__;
    const channelId = stores.servers.getState().activeChannelId;
    const words = 'gg push mid ward dragon baron rotate lane carry support queue ranked clutch ace'.split(' ');
    const start = Date.now() - count * 45_000;
    const list = [];
    for (let i = 0; i < count; i += 1) {
      const author = i % 7 < 3 ? 0 : i % 5;
      const length = 3 + ((i * 7919) % 40);
      const text = Array.from({ length }, (_, k) => words[(i + k * 3) % words.length]).join(' ');
      list.push({
        id: `bench-${String(i).padStart(6, '0')}`,
        channelId,
        userId: `user-${author}`,
        user: { id: `user-${author}`, username: `player${author}`, displayName: `Player ${author}`, avatarUrl: null },
        content: i % 97 === 0 ? `${text}\n${text}\n${text}` : text,
        type: null,
        attachments: [],
        replyTo:
          i % 31 === 0 && i > 0
            ? {
                id: `bench-${i - 1}`,
                user: { id: 'x', username: 'player1', displayName: null },
                content: 'earlier',
                type: null,
              }
            : null,
        reactions: i % 13 === 0 ? { '🔥': ['user-1', 'user-2'], '👍': ['user-3'] } : {},
        isPinned: false,
        pinnedAt: null,
        pinnedById: null,
        editedAt: null,
        isDeleted: false,
        createdAt: new Date(start + i * 45_000).toISOString(),
      });
    }
    const t0 = performance.now();
    stores.messages.getState().setMessages(channelId, list, null, false);
    return performance.now() - t0;
  }, COUNT);
  await page.waitForTimeout(1000);

  const run = await page.evaluate(async (step) => {
    const el = document.querySelector('[data-testid="message-list"]');
    const frames = [];
    let last = await new Promise((r) => requestAnimationFrame(r));
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    let maxRows = 0;
    const startTop = el.scrollTop;
    const legs = [];
    for (const direction of [-1, 1]) {
      let stuck = 0;
      let steps = 0;
      while (stuck < 3) {
        const before = el.scrollTop;
        el.scrollTop = before + direction * step;
        const now = await frame();
        frames.push(now - last);
        last = now;
        steps += 1;
        maxRows = Math.max(maxRows, el.querySelectorAll('[data-testid="message"]').length);
        stuck = Math.abs(el.scrollTop - before) < 1 ? stuck + 1 : 0;
      }
      legs.push(steps);
    }
    return { frames, maxRows, height: el.scrollHeight, startTop, endTop: el.scrollTop, legs };
  }, STEP_PX);
  const heapAfter = await page.evaluate(() => performance.memory?.usedJSHeapSize ?? 0);

  const f = run.frames.slice(1);
  console.log(`frames up ${run.legs[0]}, down ${run.legs[1]}`);
  console.log(`messages in the channel: ${COUNT}; list height ${(run.height / 1000).toFixed(0)}k px`);
  console.log(`store fill (setMessages of ${COUNT}): ${fillMs.toFixed(1)} ms`);
  console.log(
    `scroll, ${STEP_PX} px per frame, top to bottom and back: ${f.length} frames, p50 ${percentile(f, 0.5).toFixed(1)} ms, p95 ${percentile(f, 0.95).toFixed(1)} ms, max ${Math.max(...f).toFixed(1)} ms`,
  );
  console.log(`message rows in the document at most: ${run.maxRows}`);
  console.log(
    `page JS heap: ${(heapBefore / 1048576).toFixed(1)} MB before the messages, ${(heapAfter / 1048576).toFixed(1)} MB after the scroll`,
  );
} finally {
  await browser.close();
  await service.stop();
}
