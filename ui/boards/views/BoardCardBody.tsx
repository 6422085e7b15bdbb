import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import type { Channel } from '../../communities';
import { PostEditorFor } from '../editor/PostEditor';
import { useBoardEditor } from '../editor/useBoardEditor';
import { KIND_ICONS } from '../model/postContent';
import { loadBoardOnce } from '../store/boardActions';
import { useBoardStore } from '../store/BoardStore';
import { PostBody, PostFooter } from './PostBody';
import { stopCardClicks, stopCardEvents } from './stopCardEvents';
import { usePostRights } from './usePostRights';
import '../boards.css';

/** A board card on the dashboard: the channel's first post, with adding or editing it. */
export function BoardCardBody({ channel }: { channel: Channel }) {
  const { t } = useTranslation();
  const posts = useBoardStore((s) => s.posts[channel.id]);
  const loading = useBoardStore((s) => s.loading[channel.id] ?? false);
  const open = useBoardEditor((s) => s.open);
  const { canPost, mayEdit } = usePostRights(channel.id);
  useEffect(() => {
    void loadBoardOnce(channel.serverId, channel.id);
  }, [channel.serverId, channel.id]);

  const post = posts?.[0];
  return (
    <div className="bd-card" data-testid={`board-card-${channel.name}`}>
      <div className="bd-card-bar">
        {post && <span className="bd-muted">{`${KIND_ICONS[post.type]} ${t(`board.kinds.${post.type}.label`)}`}</span>}
        {!post && !loading && canPost && (
          <button
            className="bd-add"
            {...stopCardEvents}
            onClick={(e) => {
              e.stopPropagation();
              open({ serverId: channel.serverId, channelId: channel.id });
            }}
          >
            {t('board.addPost')}
          </button>
        )}
        {post && mayEdit(post) && (
          <button
            className="bd-icon-button"
            aria-label={t('board.editPost')}
            title={t('board.editPost')}
            {...stopCardEvents}
            onClick={(e) => {
              e.stopPropagation();
              open({ serverId: channel.serverId, channelId: channel.id, post });
            }}
          >
            ✎
          </button>
        )}
      </div>
      {loading && !posts ? (
        <span className="bd-spinner" />
      ) : !post ? (
        <p className="bd-muted">{t('board.empty')}</p>
      ) : (
        <div className="bd-card-post" {...stopCardClicks}>
          {post.title && <h3 className="bd-title">{post.title}</h3>}
          <PostBody post={post} serverId={channel.serverId} compact />
          <PostFooter post={post} />
        </div>
      )}
      <PostEditorFor channelId={channel.id} />
    </div>
  );
}
