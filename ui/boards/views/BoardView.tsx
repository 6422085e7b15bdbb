import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { useDialogService } from '../../core/dialog';
import { useServerStore, type Channel } from '../../communities';
import { PostEditorFor } from '../editor/PostEditor';
import { useBoardEditor } from '../editor/useBoardEditor';
import { KIND_ICONS } from '../model/postContent';
import { deletePost, loadBoardOnce } from '../store/boardActions';
import { useBoardStore } from '../store/BoardStore';
import { PostBody, PostFooter } from './PostBody';
import { usePostRights } from './usePostRights';
import '../boards.css';

/** A board channel opened full size: every post, with adding, editing and deleting. */
export function BoardView({ channel }: { channel: Channel }) {
  const { t } = useTranslation();
  const posts = useBoardStore((s) => s.posts[channel.id]);
  const loading = useBoardStore((s) => s.loading[channel.id] ?? false);
  const open = useBoardEditor((s) => s.open);
  const { canPost, mayEdit } = usePostRights(channel.id);
  const showConfirm = useDialogService((s) => s.showConfirm);
  useEffect(() => {
    void loadBoardOnce(channel.serverId, channel.id);
  }, [channel.serverId, channel.id]);

  const close = () => {
    const s = useServerStore.getState();
    s.setExpandedChatMode(false);
    s.setActiveChannel(null);
  };
  return (
    <section className="bd-view" data-testid="board-view">
      <header className="bd-view-head">
        <button className="bd-icon-button" aria-label={t('common.back')} onClick={close}>
          ←
        </button>
        <h1>{`${channel.icon || '📋'} ${channel.name}`}</h1>
        {canPost && (
          <button className="bd-add" onClick={() => open({ serverId: channel.serverId, channelId: channel.id })}>
            {t('board.addPost')}
          </button>
        )}
      </header>
      {loading && !posts && <span className="bd-spinner" />}
      {posts?.length === 0 && <p className="bd-muted">{t('board.empty')}</p>}
      <div className="bd-view-posts">
        {posts?.map((post) => (
          <article key={post.id} className="bd-post" data-testid="board-post">
            <header className="bd-post-head">
              <span className="bd-muted">{`${KIND_ICONS[post.type]} ${t(`board.kinds.${post.type}.label`)}`}</span>
              {post.title && <h3 className="bd-title">{post.title}</h3>}
              {mayEdit(post) && (
                <span className="bd-post-actions">
                  <button
                    className="bd-icon-button"
                    aria-label={t('board.editPost')}
                    title={t('board.editPost')}
                    onClick={() => open({ serverId: channel.serverId, channelId: channel.id, post })}
                  >
                    ✎
                  </button>
                  <button
                    className="bd-icon-button danger"
                    aria-label={t('board.deletePost')}
                    title={t('board.deletePost')}
                    onClick={() =>
                      void showConfirm(t('board.deletePost'), t('board.confirmDelete')).then((yes) => {
                        if (yes) void deletePost(channel.serverId, post);
                      })
                    }
                  >
                    🗑
                  </button>
                </span>
              )}
            </header>
            <PostBody post={post} serverId={channel.serverId} compact={false} />
            <PostFooter post={post} />
          </article>
        ))}
      </div>
      <PostEditorFor channelId={channel.id} />
    </section>
  );
}
