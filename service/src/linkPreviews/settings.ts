// The one setting of link previews. It is not read from the environment: only a service built by
// a test (with its own HTTP servers on loopback) can name targets that pass the address filter.
declare module '../config.js' {
  interface ServiceConfig {
    /** "address:port" pairs the preview fetcher may contact although they are internal; none by default. */
    linkPreviewAllowedTargets?: string[];
  }
}

export {};
