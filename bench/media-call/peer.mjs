// One participant: a kavrim_media_peer process (one media engine) driven over its stdin, and the
// CPU time and memory of a process read from /proc.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import readline from 'node:readline';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const TICKS_PER_SECOND = 100; // USER_HZ on Linux

/**
 * Starts a peer whose default microphone and output are `source` and `sink` on the given PulseAudio
 * server. Answers {pid, connect, disconnect, stats, waitFor, quit}.
 */
export function startPeer(binary, pulseEnv, { source, sink }) {
  const child = spawn(binary, [], {
    env: { ...pulseEnv, PULSE_SOURCE: source, PULSE_SINK: sink },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const waiting = [];
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    let message;
    try {
      message = JSON.parse(line);
    } catch {
      return;
    }
    if (message.error) console.error(`peer ${child.pid}: ${message.error}`);
    if (message.stats && waiting.length > 0) waiting.shift()(message.stats);
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const send = (line) => child.stdin.write(`${line}\n`);
  const stats = () => new Promise((resolve) => (waiting.push(resolve), send('stats')));
  return {
    pid: child.pid,
    connect: (url, token, publish) => send(`connect ${url} ${token} ${publish ? 1 : 0}`),
    disconnect: () => send('disconnect'),
    stats,
    /** Polls the engine's counters every 100 ms until `test` holds; answers the time it took (ms). */
    async waitFor(test, what, timeoutMs = 30_000) {
      const start = performance.now();
      for (;;) {
        const current = await Promise.race([stats(), exited.then(() => null)]);
        if (current === null) throw new Error(`peer exited while waiting for ${what}`);
        if (test(current)) return performance.now() - start;
        if (performance.now() - start > timeoutMs)
          throw new Error(`timed out waiting for ${what} (engine: ${JSON.stringify(current)})`);
        await sleep(100);
      }
    },
    /** Asks the peer to quit; answers the time it took to exit, or null if it was killed after 15 s. */
    async quit() {
      const start = performance.now();
      if (child.exitCode !== null || child.signalCode !== null) return 0;
      child.stdin.end('quit\n');
      let timer;
      const done = await Promise.race([
        exited.then(() => true),
        new Promise((resolve) => (timer = setTimeout(resolve, 15_000, false))),
      ]);
      clearTimeout(timer);
      if (done) return performance.now() - start;
      child.kill('SIGKILL');
      await exited;
      return null;
    },
  };
}

/** Someone in the room whose audio is arriving (a participant flagged receivingAudio). */
export const hearsSomeone = (stats) => stats.participants.some((p) => p.receivingAudio);
/** A remote participant's stream is being played (subscribed), audio or not. */
export const playsSomeone = (stats) => stats.participants.length > 0;

/** utime + stime of a process, in seconds. */
export function cpuSeconds(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  // Fields after the command name (which may hold spaces) start at the state, field 3.
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND;
}

/**
 * Resident and proportional set size of a process in MiB (PSS null where smaps_rollup is missing),
 * with its thread and open file counts: what a room left behind shows in them too.
 */
export function memory(pid) {
  const field = (text, key) => {
    const match = text.match(new RegExp(`^${key}:\\s+(\\d+)`, 'm'));
    return match ? Number(match[1]) : null;
  };
  const kib = (text, key) => (field(text, key) === null ? null : field(text, key) / 1024);
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const rss = kib(status, 'VmRSS');
  const threads = field(status, 'Threads');
  const files = fs.readdirSync(`/proc/${pid}/fd`).length;
  let pss = null;
  try {
    pss = kib(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'), 'Pss');
  } catch {
    // older kernels
  }
  return { rss, pss, threads, files };
}

/** The names of a process's threads and the kinds of its open files, with how many of each. */
export function leftovers(pid) {
  const tally = (names) => {
    const counts = new Map();
    for (const name of names) counts.set(name, (counts.get(name) ?? 0) + 1);
    return [...counts].sort((a, b) => b[1] - a[1]).map(([name, n]) => `${name}×${n}`);
  };
  const threads = fs
    .readdirSync(`/proc/${pid}/task`)
    .map((task) => fs.readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim().replace(/\d+/g, 'N'));
  const files = fs.readdirSync(`/proc/${pid}/fd`).map((fd) => {
    try {
      return fs
        .readlinkSync(`/proc/${pid}/fd/${fd}`)
        .replace(/:\[?\d+\]?$/, '')
        .replace(/^\/.*/, 'file');
    } catch {
      return 'gone';
    }
  });
  return { threads: tally(threads), files: tally(files) };
}

/** CPU seconds of each thread of a process by thread name (digits folded, so alike threads add up). */
export function threadCpuSeconds(pid) {
  const byName = new Map();
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      const name = fs.readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim().replace(/\d+/g, 'N');
      const seconds = cpuSeconds(`${pid}/task/${task}`);
      byName.set(name, (byName.get(name) ?? 0) + seconds);
    } catch {
      // the thread ended meanwhile
    }
  }
  return byName;
}
