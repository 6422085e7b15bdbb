// Child processes of a benchmark driver: forked beside the driver's own file, talked to over IPC,
// and all killed at once when the driver gives up.
import { fork } from 'node:child_process';

/**
 * Answers start(file), which forks `file` (relative to `here`) with the driver's output and an IPC
 * channel, and killAll(), which kills every child still running.
 */
export function childProcesses(here, { execArgv } = {}) {
  const children = new Set();
  return {
    start(file) {
      const child = fork(new URL(file, here), [], {
        stdio: ['ignore', 'inherit', 'inherit', 'ipc'],
        ...(execArgv ? { execArgv } : {}),
      });
      children.add(child);
      child.on('exit', () => children.delete(child));
      return child;
    },
    killAll() {
      for (const child of children) child.kill('SIGKILL');
    },
  };
}

/** The child's next IPC message of `type`; rejects if the child exits first. */
export function next(child, type) {
  return new Promise((resolve, reject) => {
    const onMessage = (msg) => {
      if (msg.type !== type) return;
      child.off('message', onMessage);
      resolve(msg);
    };
    child.on('message', onMessage);
    child.once('exit', (code) => reject(new Error(`child exited (${code}) while waiting for ${type}`)));
  });
}
