import { expect, test } from '@playwright/test';
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { eventually, openedUrls, recordOpenedUrls, startHost, type HostRun } from './host-harness.js';

// An outside web server: every request it gets is recorded, and its page would report any bridge it finds.
let outside: http.Server;
let outsideUrl: string;
const outsideRequests: string[] = [];
let host: HostRun;
let opened: string;

test.beforeAll(async () => {
  outside = http.createServer((req, res) => {
    outsideRequests.push(req.url ?? '');
    res.writeHead(200, { 'content-type': 'text/html' });
    res.end(`<!doctype html><title>Outside</title><script>
      const host = window.__KAVRIM_HOST__;
      const report = (what) => fetch('/report?' + encodeURIComponent(what));
      if (host) host.invoke('get_capture_sources').then((s) => report('sources ' + JSON.stringify(s)), (e) => report('refused ' + e));
      else report('no bridge');
    </script>`);
  });
  await new Promise<void>((resolve) => outside.listen(0, '127.0.0.1', resolve));
  outsideUrl = `http://127.0.0.1:${(outside.address() as AddressInfo).port}`;
  host = await startHost({}, (folders) => {
    opened = recordOpenedUrls(folders);
  });
  await host.settle();
});
test.afterAll(async () => {
  await host?.stop();
  await new Promise((resolve) => outside?.close(resolve));
});

const stillOwnPage = async (): Promise<void> => {
  expect(await host.session.execute<string>('return location.origin')).toBe('kavrim-app://localhost');
  expect(await host.session.execute<boolean>('return !!window.__KAVRIM_HOST__')).toBe(true);
};

test('navigations away from the app go to the system browser and never replace the app', async () => {
  // Each case puts a control on the page that the test then clicks as the user would.
  const cases: { how: string; control: string; url: string }[] = [
    { how: 'location', url: `${outsideUrl}/by-location`, control: `b.onclick = () => { location.href = url; };` },
    { how: 'a link in a message', url: `${outsideUrl}/by-link`, control: `b.onclick = () => { link(url).click(); };` },
    {
      how: 'window.open',
      url: 'https://example.invalid/by-window-open',
      control: `b.onclick = () => { window.open(url, '_blank', 'noopener,noreferrer'); };`,
    },
    {
      how: 'a link with a target',
      url: `${outsideUrl}/by-target`,
      control: `b.onclick = () => { const a = link(url); a.target = '_blank'; a.click(); };`,
    },
    { how: 'mailto', url: 'mailto:support@example.invalid', control: `b.onclick = () => { location.href = url; };` },
  ];
  for (const { how, url, control } of cases) {
    await host.session.execute(
      `const url = arguments[0];
      const link = (href) => { const a = document.createElement('a'); a.href = href; document.body.append(a); return a; };
      document.getElementById('kavrim-test-control')?.remove();
      const b = document.createElement('button');
      b.id = 'kavrim-test-control';
      b.textContent = 'go';
      b.style.cssText = 'position:fixed;left:10px;top:10px;z-index:2147483647;width:80px;height:40px';
      ${control}
      document.body.append(b);`,
      [url],
    );
    await host.session.click('#kavrim-test-control');
    await eventually(async () => openedUrls(opened).includes(url), 10_000).catch(() => {
      throw new Error(`${how}: ${url} was not handed to the browser (got ${openedUrls(opened).join(', ')})`);
    });
    await stillOwnPage();
  }
  // The outside server never served the view.
  expect(outsideRequests).toEqual([]);
});

test('navigations to local files and other schemes go nowhere', async () => {
  const before = openedUrls(opened).length;
  for (const url of ['file:///etc/passwd', 'kavrim://invite/abc', 'data:text/html,<p>x</p>']) {
    await host.session.execute('location.href = arguments[0];', [url]);
    await host.session.execute(`window.open(arguments[0], '_blank');`, [url]);
  }
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await stillOwnPage();
  expect(openedUrls(opened).length).toBe(before);
});

test('a frame of another origin gets nothing from the bridge', async () => {
  // A sandboxed frame has an origin of its own; the outside frame is refused before it loads.
  await host.session.execute(`
    for (const f of document.querySelectorAll('iframe[data-test]')) f.remove();
    const sandboxed = document.createElement('iframe');
    sandboxed.dataset.test = 'sandboxed';
    sandboxed.setAttribute('sandbox', 'allow-scripts');
    sandboxed.srcdoc = '<p>frame</p>';
    document.body.prepend(sandboxed);
    const foreign = document.createElement('iframe');
    foreign.dataset.test = 'foreign';
    foreign.src = arguments[0];
    document.body.append(foreign);`, [`${outsideUrl}/framed`]);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await host.session.switchToFrame(0);
  try {
    const seen = await host.session.executeAsync<{ origin: string; bridge: boolean; answers: string[]; pull: string }>(`
      const done = arguments[arguments.length - 1];
      const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kavrim;
      const post = (request) => handler
        ? handler.postMessage(JSON.stringify(request)).then((r) => 'answered ' + r, (e) => 'refused ' + (e && e.message ? e.message : e))
        : Promise.resolve('no handler');
      Promise.all([
        post({ command: 'get_capture_sources', args: {}, page: 'stranger' }),
        post({ command: 'set_autostart', args: { enabled: true }, page: 'stranger', token: '0123456789abcdef0123456789abcdef' }),
        post({ command: 'media.connect', args: { url: 'ws://127.0.0.1:7880', token: 't' }, page: 'stranger' }),
      ]).then(async (answers) => {
        let pull;
        try {
          const r = await fetch('kavrim-app://localhost/__kavrim__/channel/stranger/1');
          pull = 'status ' + r.status;
        } catch (e) {
          pull = 'failed';
        }
        done({ origin: String(self.origin), bridge: !!window.__KAVRIM_HOST__, answers, pull });
      });`);
    expect(seen.origin).toBe('null');
    expect(seen.bridge).toBe(false);
    // The frame reaches the message handler, but not the token only the app's own page holds.
    expect(seen.answers).toEqual([
      "refused host requests are answered only for Kavrim's own pages",
      "refused host requests are answered only for Kavrim's own pages",
      "refused host requests are answered only for Kavrim's own pages",
    ]);
    expect(seen.pull).not.toBe('status 200');
  } finally {
    await host.session.switchToFrame(null);
  }
  expect(await host.invoke('get_autostart')).toEqual({ ok: true, value: false });
  expect(outsideRequests).toEqual([]);
  // The app's own page is still answered.
  const sources = await host.invoke('get_capture_sources');
  expect(sources.ok).toBe(true);
});
