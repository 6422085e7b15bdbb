import { spawn, type ChildProcess } from 'node:child_process';
import net from 'node:net';

/** A free TCP port on loopback, for a driver process we start. */
export async function freePort(): Promise<number> {
  const server = net.createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as net.AddressInfo;
  await new Promise((resolve) => server.close(resolve));
  return port;
}

/**
 * Minimal W3C WebDriver client over HTTP, enough to drive the desktop host through
 * WebKitWebDriver: sessions, script execution and waiting on a condition.
 */
export class WebDriverSession {
  private constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  static async create(base: string, capabilities: Record<string, unknown>): Promise<WebDriverSession> {
    const body = await call(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    const value = body as { sessionId: string };
    return new WebDriverSession(base, value.sessionId);
  }

  async execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return (await call(this.base, 'POST', `/session/${this.id}/execute/sync`, { script, args })) as T;
  }

  async executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return (await call(this.base, 'POST', `/session/${this.id}/execute/async`, { script, args })) as T;
  }

  /** Polls `script` until it returns a truthy value or the time is up. */
  async waitFor<T>(script: string, timeoutMs = 15_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    let last: unknown;
    for (;;) {
      try {
        last = await this.execute<T>(script);
        if (last) return last as T;
      } catch (err) {
        last = err;
      }
      if (Date.now() > deadline) throw new Error(`timed out waiting for: ${script} (last: ${String(last)})`);
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }

  /** Moves script execution into the frame at `index` of the current browsing context, or back to the top with null. */
  async switchToFrame(index: number | null): Promise<void> {
    await call(this.base, 'POST', `/session/${this.id}/frame`, { id: index });
  }

  /** Clicks the first element matching `selector` as a user would (a real user gesture for the page). */
  async click(selector: string): Promise<void> {
    const found = (await call(this.base, 'POST', `/session/${this.id}/element`, {
      using: 'css selector',
      value: selector,
    })) as Record<string, string>;
    const element = Object.values(found)[0];
    await call(this.base, 'POST', `/session/${this.id}/element/${element}/click`, {});
  }

  /** Types `text` into the first element matching `selector` as keystrokes ("\uE007" is Enter). */
  async type(selector: string, text: string): Promise<void> {
    const found = (await call(this.base, 'POST', `/session/${this.id}/element`, {
      using: 'css selector',
      value: selector,
    })) as Record<string, string>;
    const element = Object.values(found)[0];
    await call(this.base, 'POST', `/session/${this.id}/element/${element}/value`, { text });
  }

  async delete(): Promise<void> {
    await call(this.base, 'DELETE', `/session/${this.id}`);
  }
}

async function call(base: string, method: string, path: string, body?: unknown): Promise<unknown> {
  const res = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = (await res.json()) as { value: unknown };
  if (!res.ok) {
    const error = json.value as { error?: string; message?: string };
    throw new Error(`WebDriver ${method} ${path}: ${error.error ?? res.status} ${error.message ?? ''}`);
  }
  return json.value;
}

export interface Driver {
  url: string;
  stop(): Promise<void>;
  output(): string;
}

/** Starts WebKitWebDriver; the environment given reaches the host binary it launches. */
export async function startWebKitDriver(env: Record<string, string> = {}): Promise<Driver> {
  const port = await freePort();
  const child: ChildProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout?.on('data', (c: Buffer) => (output += c.toString()));
  child.stderr?.on('data', (c: Buffer) => (output += c.toString()));
  const url = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 10_000;
  for (;;) {
    try {
      const res = await fetch(`${url}/status`);
      if (res.ok) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not start:\n${output}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return {
    url,
    output: () => output,
    stop: async () => {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
    },
  };
}
