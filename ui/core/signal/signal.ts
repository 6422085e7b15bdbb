/** A set of listeners with one payload shape: subscribe, and emit to every listener present. */
export interface Signal<Args extends unknown[]> {
  /** Adds a listener; returns its unsubscribe. */
  subscribe(listener: (...args: Args) => void): () => void;
  /** Calls every listener subscribed now; one listener throwing does not keep the rest from running. */
  emit(...args: Args): void;
  readonly size: number;
}

/** `name` labels the console line of a failing listener. */
export function createSignal<Args extends unknown[] = []>(name: string): Signal<Args> {
  const listeners = new Set<(...args: Args) => void>();
  return {
    subscribe(listener) {
      // A wrapper per subscription: the same function subscribed twice is called twice and unsubscribed once.
      const entry = (...args: Args) => listener(...args);
      listeners.add(entry);
      return () => {
        listeners.delete(entry);
      };
    },
    emit(...args) {
      for (const listener of [...listeners]) {
        try {
          listener(...args);
        } catch (err) {
          console.error(`${name} listener failed`, err);
        }
      }
    },
    get size() {
      return listeners.size;
    },
  };
}
