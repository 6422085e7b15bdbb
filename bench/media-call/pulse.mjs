// A private PulseAudio server laid out for the call bench. `probe` is a stereo sink recorded as one
// stream, so its two channels share one clock: whatever plays to `ref` lands on its left channel and
// whatever plays to `speakers` on its right. The microphone `mic` hears the left channel, so a burst
// played to `ref` is both the sender's input and the reference it is timed against.
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
export const RATE = 48_000;

const MODULES = [
  `module-null-sink sink_name=probe rate=${RATE} channels=2 channel_map=front-left,front-right`,
  'module-remap-sink sink_name=ref master=probe channels=1 channel_map=mono master_channel_map=front-left remix=no',
  'module-remap-sink sink_name=speakers master=probe channels=1 channel_map=mono master_channel_map=front-right remix=no',
  'module-remap-source source_name=mic master=probe.monitor channels=1 channel_map=mono master_channel_map=front-left remix=no',
  // Outputs nobody records, and the sources of the CPU runs: a steady tone and silence.
  'module-null-sink sink_name=elsewhere',
  'module-null-sink sink_name=tone_out',
  'module-sine sink=tone_out frequency=440',
  'module-remap-source source_name=tone master=tone_out.monitor',
  'module-null-source source_name=silence',
];

/** Starts the server; answers its socket environment, `pactl` and `stop`. */
export async function startPulse() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-bench-pulse-'));
  const socket = path.join(folder, 'native');
  const env = { ...process.env, PULSE_SERVER: `unix:${socket}` };
  const args = ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit', '--log-target=stderr'];
  args.push('-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`);
  for (const module of MODULES) args.push('-L', module);
  const child = spawn('pulseaudio', args, {
    env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, PULSE_SERVER: undefined },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  child.stderr.on('data', (chunk) => (log += chunk));
  const pactl = async (...pactlArgs) => (await run('pactl', pactlArgs, { env })).stdout;
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    fs.rmSync(folder, { recursive: true, force: true });
  };
  try {
    for (let i = 0; ; i += 1) {
      try {
        await pactl('info');
        break;
      } catch (error) {
        if (i > 150 || child.exitCode !== null) throw new Error(`pulseaudio did not start:\n${log}`, { cause: error });
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    const sources = await pactl('list', 'short', 'sources');
    for (const name of ['mic', 'tone', 'silence'])
      if (!sources.includes(`\t${name}\t`)) throw new Error(`pulseaudio lacks the source ${name}:\n${log}`);
    await pactl('set-default-sink', 'elsewhere');
    await pactl('set-default-source', 'silence');
  } catch (error) {
    await stop();
    throw error;
  }
  return { env, pactl, stop };
}
