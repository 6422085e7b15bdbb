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
export const TOO_MANY_EVENTS = 'Too many events';

/** How many events one connection may send: `perSecond` sustained, bursts up to `burst`. */
export interface EventRate {
  perSecond: number;
  burst: number;
}

/** A token bucket: refills `perSecond` tokens a second up to `burst`; each event takes one. */
class EventBudget {
  private tokens: number;
  private last = Date.now();

  constructor(private readonly rate: EventRate) {
    this.tokens = rate.burst;
  }

  take(): boolean {
    const now = Date.now();
    this.tokens = Math.min(this.rate.burst, this.tokens + ((now - this.last) / 1000) * this.rate.perSecond);
    this.last = now;
    if (this.tokens < 1) return false;
    this.tokens -= 1;
    return true;
  }
}

/**
 * The handlers of the events clients send, one per event, installed on every connection.
 * Payloads are checked against the handler's schema before it runs: a malformed event is dropped
 * (answering "Invalid payload" when the sender asked for an acknowledgement) and never reaches
 * domain code. Domains add their own events here (`app.realtime.handle(...)`).
 */
export class ClientEventRegistry {
  private readonly entries = new Map<ClientEventName, Entry>();
  /** Events dropped because their connection went over its rate (for figures and logs). */
  rateLimited = 0;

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

  /**
   * Installs every handler on a connection. With `rate`, events past the connection's budget are
   * dropped before their payload is read (answering "RATE_LIMITED" when an acknowledgement was asked).
   */
  install(socket: RealtimeSocket, onError: (err: unknown, event: string) => void, rate?: EventRate): void {
    const budget = rate ? new EventBudget(rate) : null;
    // Socket.IO's typed `on` cannot take the handlers of a map keyed by event name; the wire gives
    // untyped arguments anyway, which the schema checks below.
    const on = socket.on.bind(socket) as unknown as (event: string, listener: (...args: unknown[]) => void) => void;
    for (const [event, entry] of this.entries) {
      on(event, (...args: unknown[]) => {
        const last = args.at(-1);
        const reply = typeof last === 'function' ? (last as (answer: RealtimeAck) => void) : null;
        const ack = (answer: RealtimeAck): void => reply?.(answer);
        if (budget && !budget.take()) {
          this.rateLimited += 1;
          ack({ ok: false, message: TOO_MANY_EVENTS, code: 'RATE_LIMITED' });
          return;
        }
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
