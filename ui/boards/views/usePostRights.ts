import type { BoardPost } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { useChannelPermission } from '../../communities';

/**
 * What the user is shown on a board: adding a post needs "send_messages" in the channel; editing
 * and deleting a post are its author's, or anyone's with "manage_messages". The service decides;
 * this only hides what it would refuse.
 */
export function usePostRights(channelId: string): { canPost: boolean; mayEdit(post: BoardPost): boolean } {
  const userId = useAuthStore((s) => s.user?.id);
  const canPost = useChannelPermission(channelId, 'send_messages');
  const manages = useChannelPermission(channelId, 'manage_messages');
  return { canPost, mayEdit: (post) => !!userId && (post.userId === userId || manages) };
}
