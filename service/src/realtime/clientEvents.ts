import { z } from 'zod';
import type { ClientEventName, ClientToServerEvents, RealtimeAck } from '@kavrim/contract';
import type { RealtimeSocket } from './types.js';

export type ClientEventPayload<E extends ClientEventName> = Parameters<ClientToServerEvents[E]>[0];

export interface ClientEventContext<E extends ClientEventName> {
  socket: RealtimeSocket;
  payload: ClientEventPayload<E>;
  /** Answers the sender when it asked for an acknowledgement; does nothing otherwise. */
  ack(answer: RealtimeAck): void;
}

interface Entry {
  schema: z.ZodType | null;
  run(ctx: ClientEventContext<ClientEventName>): void | Promise<void>;
}

export const INVALID_PAYLOAD = 'Invalid payload';

/**
 * The handlers of the events clients send, one per event, installed on every connection.
 * Payloads are checked against the handler's schema before it runs: a malformed event is dropped
 * (answering "Invalid payload" when the sender asked for an acknowledgement) and never reaches
 * domain code. Domains add their own events here (`app.realtime.handle(...)`).
 */
export class ClientEventRegistry {
  private readonly entries = new Map<ClientEventName, Entry>();

  handle<E extends ClientEventName>(
    event: E,
    schema: z.ZodType<ClientEventPayload<E>> | null,
    run: (ctx: ClientEventContext<E>) => void | Promise<void>,
  ): void {
    if (this.entries.has(event)) throw new Error(`The realtime event "${event}" already has a handler`);
    this.entries.set(event, { schema, run: run as Entry['run'] });
  }

  has(event: ClientEventName): boolean {
    return this.entries.has(event);
  }

  install(socket: RealtimeSocket, onError: (err: unknown, event: string) => void): void {
    // Socket.IO's typed `on` cannot take the handlers of a map keyed by event name; the wire gives
    // untyped arguments anyway, which the schema checks below.
    const on = socket.on.bind(socket) as unknown as (event: string, listener: (...args: unknown[]) => void) => void;
    for (const [event, entry] of this.entries) {
      on(event, (...args: unknown[]) => {
        const last = args.at(-1);
        const reply = typeof last === 'function' ? (last as (answer: RealtimeAck) => void) : null;
        const ack = (answer: RealtimeAck): void => reply?.(answer);
        let payload: unknown = undefined;
        if (entry.schema) {
          const parsed = entry.schema.safeParse(args[0]);
          if (!parsed.success) {
            ack({ ok: false, message: INVALID_PAYLOAD, code: 'VALIDATION_FAILED' });
            return;
          }
          payload = parsed.data;
        }
        try {
          const done = entry.run({ socket, payload: payload as ClientEventPayload<ClientEventName>, ack });
          if (done) done.catch((err: unknown) => onError(err, event));
        } catch (err) {
          onError(err, event);
        }
      });
    }
  }
}
