import ipaddr from 'ipaddr.js';

/**
 * Whether an address is a public unicast one: loopback, private, link-local, unique-local,
 * carrier-grade NAT, multicast, reserved, documentation and the other special ranges are not, and
 * IPv4 written inside IPv6 (mapped, NAT64, 6to4, Teredo) is judged as IPv4 or refused.
 */
export function isPublicAddress(address: string): boolean {
  if (!ipaddr.isValid(address)) return false;
  let parsed = ipaddr.parse(address);
  if (parsed.kind() === 'ipv6' && (parsed as ipaddr.IPv6).isIPv4MappedAddress()) {
    parsed = (parsed as ipaddr.IPv6).toIPv4Address();
  }
  return parsed.range() === 'unicast';
}

/** An "address:port" pair ("[::1]:8080" for IPv6) the way allow-lists name a target. */
export function targetKey(address: string, port: number): string {
  return address.includes(':') ? `[${address}]:${port}` : `${address}:${port}`;
}

/**
 * Decides which resolved addresses may be contacted. `allowedTargets` names "address:port" pairs
 * that pass although they are internal; it is empty unless a test sets it.
 */
export class AddressFilter {
  private readonly allowed: ReadonlySet<string>;

  constructor(allowedTargets: readonly string[] = []) {
    this.allowed = new Set(allowedTargets);
  }

  permits(address: string, port: number): boolean {
    return isPublicAddress(address) || this.allowed.has(targetKey(address, port));
  }
}
