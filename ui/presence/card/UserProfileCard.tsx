import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import type { UserCardRecord, UserStatus } from '@kavrim/contract';
import { communityPeers } from '../../communities';
import { useAuthStore } from '../../core/auth';
import { ActivityGameLogo } from '../../games';
import { formatTrackTime, progressPercent } from '../music/progress';
import { statusDotClass } from '../panel/statusLabels';
import { usePresenceStore } from '../store/presenceStore';
import { placeCard } from './userCardCache';
import { userCardCache, useUserCardStore } from './userCardStore';
import { useMusicActivity } from './useMusicActivity';

const STATUS_LINE: Partial<Record<UserStatus, string>> = {
  ONLINE: 'profile.statusOnline',
  IDLE: 'profile.statusIdle',
  DO_NOT_DISTURB: 'profile.statusDnd',
  IN_GAME: 'profile.statusInGame',
};

function MusicBlock({ userId, status }: { userId: string; status: UserStatus }) {
  const { t } = useTranslation();
  const music = useMusicActivity(userId, status);
  if (!music) return null;
  const { activity, platform, positionMs } = music;
  const spotify = platform === 'spotify';
  return (
    <div className={`pr-music pr-music-${platform}`} data-testid="card-music">
      {activity.imageUrl ? (
        <img className="pr-music-cover" src={activity.imageUrl} alt="" />
      ) : (
        <span className="pr-music-cover" />
      )}
      <div className="pr-music-text">
        <span className="pr-muted">{t(spotify ? 'music.spotify' : 'music.youtubeMusic')}</span>
        <strong>{activity.gameName}</strong>
        {activity.details && <span>{activity.details}</span>}
        {spotify && activity.durationMs > 0 && (
          <div className="pr-music-progress">
            <span>{formatTrackTime(positionMs)}</span>
            <span className="pr-music-bar">
              <span style={{ width: `${progressPercent(positionMs, activity.durationMs)}%` }} />
            </span>
            <span>{formatTrackTime(activity.durationMs)}</span>
          </div>
        )}
      </div>
      {activity.trackUrl && (
        <a
          href={activity.trackUrl}
          target="_blank"
          rel="noreferrer noopener"
          title={t(spotify ? 'music.openSpotify' : 'music.openYoutubeMusic')}
        >
          ↗
        </a>
      )}
    </div>
  );
}

/** View Profile, and for another user Send Message and the add-friend button, as the peers offer them. */
function CardButtons({ userId, onDone }: { userId: string; onDone(): void }) {
  const { t } = useTranslation();
  const me = useAuthStore((s) => s.user?.id ?? null);
  const peers = communityPeers();
  const relation = peers.relationOf?.(userId) ?? null;
  const [asked, setAsked] = useState(false);
  const other = me !== null && userId !== me;
  return (
    <div className="pr-card-buttons">
      {peers.viewProfile && (
        <button
          type="button"
          onClick={() => {
            peers.viewProfile?.(userId);
            onDone();
          }}
        >
          {t('contextMenu.viewProfile')}
        </button>
      )}
      {other && peers.messageUser && (
        <button
          type="button"
          data-testid="card-send-message"
          onClick={() => {
            onDone();
            void peers.messageUser?.(userId);
          }}
        >
          {t('contextMenu.sendMessage')}
        </button>
      )}
      {other && peers.addFriend && relation === 'none' && !asked && (
        <button
          type="button"
          data-testid="card-add-friend"
          onClick={() => {
            setAsked(true);
            void peers.addFriend?.(userId);
          }}
        >
          {t('contextMenu.addFriend')}
        </button>
      )}
      {other && (relation === 'outgoingRequest' || asked) && (
        <button type="button" disabled>
          {t('friends.pendingRequest')}
        </button>
      )}
    </div>
  );
}

function CardBody({ record, onDone }: { record: UserCardRecord; onDone(): void }) {
  const { t, i18n } = useTranslation();
  const live = usePresenceStore((s) => s.byUser[record.id]);
  const status = live?.status ?? record.status;
  const activity = live && 'activity' in live ? live.activity : record.currentActivity;
  const name = record.displayName ?? record.username;
  return (
    <>
      <div className="pr-banner" style={record.bannerColor ? { background: record.bannerColor } : undefined} />
      <div className="pr-popover-head">
        <span className="pr-avatar pr-avatar-large">
          {record.avatarUrl ? <img src={record.avatarUrl} alt="" /> : name.charAt(0)}
          <span className={statusDotClass(status)} />
        </span>
        <strong>{name}</strong>
        <span className="pr-muted">@{record.username}</span>
        <span className="pr-status-line" data-testid="card-status">
          <span className={`pr-card-dot pr-card-dot-${status.toLowerCase()}`} />
          {t(STATUS_LINE[status] ?? 'profile.statusOffline')}
        </span>
        {record.customStatus && <span className="pr-custom-bubble">💬 {record.customStatus}</span>}
        {activity && (
          <div className="pr-activity" data-testid="card-activity">
            <ActivityGameLogo gameName={activity} size={40} />
            <div>
              <span className="pr-muted">{t('profile.playing')}</span>
              <strong>{activity}</strong>
            </div>
          </div>
        )}
        <MusicBlock userId={record.id} status={status} />
        {record.bio && (
          <>
            <span className="pr-section-title">{t('profile.aboutMe')}</span>
            <p className="pr-bio">{record.bio}</p>
          </>
        )}
        <span className="pr-section-title">{t('profile.memberSince')}</span>
        <span>
          {new Date(record.createdAt).toLocaleDateString(i18n.language, {
            day: 'numeric',
            month: 'long',
            year: 'numeric',
          })}
        </span>
        <CardButtons userId={record.id} onDone={onDone} />
      </div>
    </>
  );
}

/** The small card of a user, opened from member lists and the like; closes on an outside press or Escape. */
export function UserProfileCard() {
  const { t } = useTranslation();
  const open = useUserCardStore((s) => s.open);
  const close = useUserCardStore((s) => s.close);
  const [loaded, setLoaded] = useState<{ userId: string; record: UserCardRecord | null; failed: boolean }>({
    userId: '',
    record: null,
    failed: false,
  });
  const [position, setPosition] = useState<{ left: number; top: number } | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const userId = open?.userId ?? '';
  const mine = loaded.userId === userId && userId !== '';
  const record = (mine ? loaded.record : null) ?? (userId ? userCardCache.cached(userId) : null);
  const failed = mine && loaded.failed;

  useEffect(() => {
    if (!open) return undefined;
    let live = true;
    userCardCache.load(open.userId).then(
      (r) => live && setLoaded({ userId: open.userId, record: r, failed: false }),
      () => live && setLoaded({ userId: open.userId, record: null, failed: true }),
    );
    const onPress = (e: MouseEvent): void => {
      if (!box.current?.contains(e.target as Node)) close();
    };
    const onKey = (e: KeyboardEvent): void => {
      if (e.key === 'Escape') close();
    };
    document.addEventListener('mousedown', onPress);
    document.addEventListener('keydown', onKey);
    return () => {
      live = false;
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('keydown', onKey);
    };
  }, [open, close]);

  useLayoutEffect(() => {
    if (!open || !box.current) return;
    const { width, height } = box.current.getBoundingClientRect();
    setPosition(placeCard(open.at, { width, height }, { width: window.innerWidth, height: window.innerHeight }));
  }, [open, record, failed]);

  if (!open) return null;
  return createPortal(
    <div
      ref={box}
      className="pr-card"
      data-testid="user-card"
      role="dialog"
      style={position ?? { left: open.at.x, top: open.at.y, visibility: 'hidden' }}
    >
      {record ? (
        <CardBody record={record} onDone={close} />
      ) : failed ? (
        <p className="pr-card-message">{t('common.error')}</p>
      ) : (
        <p className="pr-card-message" aria-busy="true">
          {t('common.loading')}
        </p>
      )}
    </div>,
    document.body,
  );
}
