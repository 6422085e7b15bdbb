/**
 * Whether this page can reach the media server: WebRTC must exist. The desktop window's web view
 * on Linux has no `RTCPeerConnection`; voice there is offered from the browser address instead.
 */
export function mediaSupported(scope: { RTCPeerConnection?: unknown } = globalThis): boolean {
  return typeof scope.RTCPeerConnection === 'function';
}
