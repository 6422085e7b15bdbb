import { config } from '../../core/config';

/** Where invite links of this service point: the service origin the page talks to. */
export function inviteLinkHost(): string {
  return config().apiUrl;
}
