import type { ServerEventName, ServerToClientEvents } from '@kavrim/contract';
import type { RealtimeGateway } from './RealtimeGateway';
import { createResubscriber, type ResubscriptionSources } from './resubscribe';
import type { SessionDispatchTable } from './sessionDispatch';

/** The session signals the realtime connection follows (from `core/auth` and `core/api`). */
export interface SessionSignals {
  onSignedIn(listener: () => void): () => void;
  onSignedOut(listener: () => void): () => void;
  onAccessTokenChange(listener: (token: string | null) => void): () => void;
  isSignedIn(): boolean;
}

/**
 * Ties the gateway to the signed-in session: connects once the session is usable, hands every new
 * access token to the connection, registers the dispatch table and the resubscription listener
 * once per session when the main layout starts, and tears everything down when the session ends,
 * so that no connection outlives its user.
 */
export class RealtimeSession {
  private dispatchOff: (() => void) | null = null;
  private readonly unsubscribe: (() => void)[] = [];

  constructor(
    private readonly gateway: RealtimeGateway,
    private readonly table: SessionDispatchTable,
    private readonly sources: ResubscriptionSources,
    private readonly signals: SessionSignals,
  ) {}

  /** Follows the session signals; call once at page start. */
  install(): void {
    if (this.unsubscribe.length > 0) return;
    this.unsubscribe.push(
      this.signals.onSignedIn(() => void this.gateway.ensureConnected()),
      this.signals.onSignedOut(() => this.end()),
      this.signals.onAccessTokenChange((token) => this.gateway.handOverToken(token)),
    );
  }

  uninstall(): void {
    for (const off of this.unsubscribe.splice(0)) off();
  }

  /** The main layout became active: connect, and register the dispatch table unless this session has. */
  start(): void {
    if (!this.signals.isSignedIn()) return;
    this.gateway.ensureConnected();
    if (this.dispatchOff) return;
    const offs: (() => void)[] = [];
    for (const event of Object.keys(this.table) as ServerEventName[]) {
      const handler = this.routeOf(event);
      this.gateway.on(event, handler);
      offs.push(() => this.gateway.off(event, handler));
    }
    const resubscribe = createResubscriber(this.gateway, this.sources);
    offs.push(this.gateway.addConnectListener(() => void resubscribe()));
    this.dispatchOff = () => offs.forEach((off) => off());
  }

  /** The session ended: the table goes, and the connection with it. */
  end(): void {
    this.dispatchOff?.();
    this.dispatchOff = null;
    this.gateway.teardown();
  }

  get isDispatching(): boolean {
    return this.dispatchOff !== null;
  }

  private routeOf<E extends ServerEventName>(event: E): ServerToClientEvents[E] {
    const route = this.table[event];
    const handler = (payload: Parameters<ServerToClientEvents[E]>[0]): void => {
      try {
        route.handle(payload as never);
      } catch (err) {
        // One subsystem's fault must not stop the events behind it.
        console.error(`realtime event ${event} failed in ${route.owner}`, err);
      }
    };
    return handler as ServerToClientEvents[E];
  }
}
