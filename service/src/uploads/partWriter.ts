import fs from 'node:fs';
import type { IncomingMessage } from 'node:http';
import type { Readable } from 'node:stream';
import { pipeline } from 'node:stream/promises';

/** Why a part did not arrive whole. */
export class PartNotFinished extends Error {
  constructor(readonly clientLeft: boolean) {
    super(clientLeft ? 'the client went away during the upload' : 'the form ended before its closing boundary');
  }
}

// Once the whole body has arrived and the part's buffered bytes are written, a complete part
// ends at once; one still open this long after never will (no closing boundary).
const SETTLE_MS = 250;
const CHECK_MS = 50;

/**
 * Writes one uploaded part to `target`. Unlike a bare pipeline it always finishes: when the body
 * ends without the closing boundary, or the client goes away, the part is ended with
 * `PartNotFinished`, the file is closed and the partial file removed. Any failure removes the file.
 */
export async function writePart(raw: IncomingMessage, part: Readable, target: string): Promise<void> {
  // The multipart parser destroys a part whose form ended early, sometimes before it is handed
  // over; a pipeline from it would never settle.
  if (part.destroyed && !part.readableEnded) throw new PartNotFinished(!raw.complete);
  let timer: NodeJS.Timeout | null = null;
  const stop = (): void => {
    if (timer) clearInterval(timer);
    timer = null;
  };
  const onBodyEnd = (): void => {
    let idleChecks = 0;
    timer = setInterval(() => {
      if (part.readableEnded || part.destroyed) return stop();
      idleChecks = part.readableLength === 0 ? idleChecks + 1 : 0;
      if (idleChecks * CHECK_MS >= SETTLE_MS) {
        stop();
        part.destroy(new PartNotFinished(false));
      }
    }, CHECK_MS);
  };
  const onClose = (): void => {
    if (!raw.complete && !part.readableEnded) part.destroy(new PartNotFinished(true));
  };
  // A small body has often arrived whole before the part is handed over.
  if (raw.readableEnded) onBodyEnd();
  else raw.once('end', onBodyEnd);
  raw.once('close', onClose);
  try {
    await pipeline(part, fs.createWriteStream(target, { flags: 'wx' }));
  } catch (err) {
    fs.rmSync(target, { force: true });
    // The multipart parser ends the part itself (premature close) when the request goes away.
    throw err instanceof PartNotFinished ? err : raw.complete ? err : new PartNotFinished(true);
  } finally {
    stop();
    raw.off('end', onBodyEnd);
    raw.off('close', onClose);
  }
}
