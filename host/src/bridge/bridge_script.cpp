#include "bridge/bridge_script.h"

#include <nlohmann/json.hpp>

namespace kavrim::bridge {
namespace {

// Requests go out through a WebKit message handler whose reply settles the promise; each carries
// this run's request token, which only this script knows, so that a frame the script does not run
// in cannot speak for the page. Channel messages are pulled: each channel keeps one fetch open on
// the app scheme, and the host answers it with the next message, whose first byte says what
// follows: "j" JSON text, "b" raw bytes (frames arrive as ArrayBuffers without any text encoding).
// A page token scopes channels to this page so that a reload closes the old page's channels
// instead of handing them to the new one.
constexpr std::string_view kTokenPlaceholder = "@REQUEST_TOKEN@";
constexpr std::string_view kScript = R"JS((() => {
  'use strict';
  if (window.__KAVRIM_HOST__) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kavrim;
  if (!handler) return;
  const token = '@REQUEST_TOKEN@';
  const page = Date.now().toString(36) + Math.random().toString(36).slice(2);
  const listeners = new Map();
  let nextChannel = 1;

  const errorText = (e) => (typeof e === 'string' ? e : e && e.message ? e.message : String(e));

  const invoke = (command, args) => {
    let request;
    try {
      request = JSON.stringify({ command: String(command), args: args === undefined ? {} : args, page, token });
    } catch (e) {
      return Promise.reject('command ' + command + ': arguments are not JSON: ' + errorText(e));
    }
    return handler.postMessage(request).then(
      (reply) => (typeof reply === 'string' && reply !== '' ? JSON.parse(reply) : null),
      (e) => {
        throw errorText(e);
      },
    );
  };

  const dispatch = (event, payload) => {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const h of Array.from(handlers)) {
      try {
        h(payload);
      } catch (e) {
        console.error('kavrim: listener of ' + event + ' failed', e);
      }
    }
  };

  const listen = (event, h) => {
    if (typeof h !== 'function') return Promise.reject('listen: handler must be a function');
    const name = String(event);
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = (payload) => h(payload);
    listeners.get(name).add(entry);
    return Promise.resolve(() => {
      const set = listeners.get(name);
      if (set) set.delete(entry);
    });
  };

  const emit = (event, payload) =>
    invoke('event.emit', { event: String(event), payload: payload === undefined ? null : payload }).then(() => undefined);

  const decoder = new TextDecoder();
  const pull = async (channel) => {
    const url = 'kavrim-app://localhost/__kavrim__/channel/' + page + '/' + channel.id;
    for (;;) {
      let response;
      try {
        response = await fetch(url, { cache: 'no-store' });
      } catch (e) {
        return;
      }
      if (response.status !== 200) return;
      let message;
      try {
        const body = await response.arrayBuffer();
        const kind = body.byteLength > 0 ? new Uint8Array(body, 0, 1)[0] : 0;
        if (kind === 0x6a) message = JSON.parse(decoder.decode(new Uint8Array(body, 1)));
        else if (kind === 0x62) message = body.slice(1);
        else return;
      } catch (e) {
        return;
      }
      try {
        channel.onmessage(message);
      } catch (e) {
        console.error('kavrim: channel handler failed', e);
      }
    }
  };

  const channel = (onMessage) => {
    const id = nextChannel++;
    const c = {
      id,
      onmessage: typeof onMessage === 'function' ? onMessage : () => {},
      toJSON: () => ({ __kavrimChannel: id }),
    };
    Object.defineProperty(c, 'id', { value: id, writable: false });
    pull(c);
    return c;
  };

  const host = { invoke, listen, emit, channel };
  Object.defineProperty(host, '__dispatch', { value: dispatch });
  Object.defineProperty(window, '__KAVRIM_HOST__', { value: Object.freeze(host), writable: false, configurable: false });
})();
)JS";

// JSON is valid JavaScript once U+2028/U+2029 and "</" cannot end a script; ASCII-only output
// escapes the former, and these texts never go into HTML.
std::string jsLiteral(const nlohmann::json& value) { return value.dump(-1, ' ', true); }

}  // namespace

std::string hostBridgeScript(std::string_view request_token) {
  std::string script(kScript);
  script.replace(script.find(kTokenPlaceholder), kTokenPlaceholder.size(), request_token);
  return script;
}

std::string configScript(std::string_view api_url, std::string_view cdn_url) {
  nlohmann::ordered_json config = {{"apiUrl", api_url}, {"cdnUrl", cdn_url}};
  return "window.__KAVRIM_CONFIG__ = Object.freeze(" + jsLiteral(config) + ");";
}

std::string eventDispatchScript(std::string_view event, std::string_view payload_json) {
  return "window.__KAVRIM_HOST__ && window.__KAVRIM_HOST__.__dispatch(" + jsLiteral(std::string(event)) + ", " +
         std::string(payload_json) + ");";
}

}  // namespace kavrim::bridge
