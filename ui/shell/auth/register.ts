import { registerShellSlots } from '../slots';
import { DeepLinkHandler } from './DeepLinkHandler';

// The deep-link routine (OAuth results, invitations) mounts at the root through its slot.
registerShellSlots({ DeepLinkHandler });
