import { execFile, spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** The source that plays the tone, and the one that is always silent. */
export const TONE_SOURCE = 'tone';
export const SILENT_SOURCE = 'silence';
/** The speakers every program plays to by default, and the source that hears what they play. */
export const SPEAKERS = 'speakers';

export interface PrivatePulse {
  /** For the programs that should use this server (the host, pactl, parec). */
  env: { PULSE_SERVER: string };
  sink: string;
  /** Records what the speakers play, e.g. `parec -d <sinkMonitor>`. */
  sinkMonitor: string;
  /** The microphone programs get when they ask for the default: TONE_SOURCE or SILENT_SOURCE. */
  setDefaultSource(name: string): Promise<void>;
  pactl(...args: string[]): Promise<string>;
  stop(): Promise<void>;
}

function onPath(program: string): boolean {
  return (process.env.PATH ?? '')
    .split(path.delimiter)
    .some((folder) => folder !== '' && fs.existsSync(path.join(folder, program)));
}

/** Why a private PulseAudio server cannot run here, or null when it can. */
export function pulseMissing(): string | null {
  return onPath('pulseaudio') && onPath('pactl')
    ? null
    : 'pulseaudio and pactl are not installed: run make bootstrap (packages pulseaudio, pulseaudio-utils)';
}

/** The server's modules beside its socket. */
function modules(tone: { frequency: number } | undefined): string[] {
  const list = [
    `module-null-sink sink_name=${SPEAKERS} sink_properties=device.description=Speakers`,
    `module-null-source source_name=${SILENT_SOURCE} description=Silence`,
  ];
  if (tone) {
    // A sine played into a sink of its own and offered as an ordinary source. module-sine-source
    // would be simpler, but it hands out 2 s blocks, of which pulsesrc reads about one buffer each.
    list.push(
      'module-null-sink sink_name=tone_out sink_properties=device.description=Tone-Output',
      `module-sine sink=tone_out frequency=${tone.frequency}`,
      `module-remap-source master=tone_out.monitor source_name=${TONE_SOURCE} source_properties=device.description=Tone`,
    );
  }
  return list;
}

/** Resolves once `pactl info` answers on the server's socket. */
async function waitForPulse(env: NodeJS.ProcessEnv, child: ChildProcess, output: () => string): Promise<void> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    if (child.pid === undefined || child.exitCode !== null || child.signalCode !== null) {
      throw new Error(`pulseaudio exited with ${child.exitCode ?? child.signalCode}:\n${output()}`);
    }
    try {
      await run('pactl', ['info'], { env });
      return;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error(`pulseaudio did not answer:\n${output()}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/**
 * A PulseAudio server of this run in a folder of its own, reachable only through its socket there:
 * null-sink speakers and a silent source, plus a source playing a sine tone when `tone` is given
 * (then the default source; else the silent one). A recording of the tone gets its first audio up
 * to 2 s after it starts (the tone's sink works in 2 s blocks until a reader asks for less), then a
 * steady stream.
 */
export async function startPulse(options: { tone?: { frequency: number } } = {}): Promise<PrivatePulse> {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-e2e-pulse-'));
  const socket = path.join(folder, 'native');
  const env = { PULSE_SERVER: `unix:${socket}` };
  const args = [
    '-n',
    '--daemonize=no',
    '--exit-idle-time=-1',
    '--disallow-exit',
    '--log-target=stderr',
    '-L',
    `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ];
  for (const module of modules(options.tone)) args.push('-L', module);
  const child = spawn('pulseaudio', args, {
    // No D-Bus: under Xvfb pulseaudio would start a session bus through X, and servers of one display
    // would claim the same name on it and refuse to start side by side.
    env: {
      ...process.env,
      HOME: folder,
      XDG_RUNTIME_DIR: folder,
      PULSE_SERVER: undefined,
      DISPLAY: undefined,
      DBUS_SESSION_BUS_ADDRESS: 'disabled:',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.once('error', (error) => (output += `${error.message}\n`));

  const pactlEnv = { ...process.env, ...env };
  const pactl = async (...pactlArgs: string[]): Promise<string> =>
    (await run('pactl', pactlArgs, { env: pactlEnv })).stdout;
  const stop = async (): Promise<void> => {
    if (child.exitCode === null && child.signalCode === null && child.pid !== undefined) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    fs.rmSync(folder, { recursive: true, force: true });
  };
  try {
    await waitForPulse(pactlEnv, child, () => output);
    // pulseaudio carries on when a module given with -L fails to load.
    const sources = (await pactl('list', 'short', 'sources')).split('\n').map((line) => line.split('\t')[1]);
    const missing = [SILENT_SOURCE, ...(options.tone ? [TONE_SOURCE] : [])].filter((name) => !sources.includes(name));
    if (missing.length > 0) throw new Error(`pulseaudio lacks ${missing.join(', ')}:\n${output}`);
    await pactl('set-default-sink', SPEAKERS);
    await pactl('set-default-source', options.tone ? TONE_SOURCE : SILENT_SOURCE);
  } catch (error) {
    await stop();
    throw error;
  }
  return {
    env,
    sink: SPEAKERS,
    sinkMonitor: `${SPEAKERS}.monitor`,
    setDefaultSource: async (name) => {
      await pactl('set-default-source', name);
    },
    pactl,
    stop,
  };
}
