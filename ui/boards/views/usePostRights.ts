import type { BoardPost } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { useServerStore } from '../../communities';

/**
 * Whether the user is shown edit and delete for a post: its author or the server's owner. The
 * service decides (members with "manage_messages" may too); this only hides what would be refused.
 */
export function usePostRights(): (post: BoardPost) => boolean {
  const userId = useAuthStore((s) => s.user?.id);
  const ownerId = useServerStore((s) => s.servers.find((x) => x.id === s.activeServerId)?.ownerId);
  return (post) => !!userId && (post.userId === userId || ownerId === userId);
}
