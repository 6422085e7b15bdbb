import { useLocation, useNavigate } from 'react-router-dom';
import { useTranslation } from 'react-i18next';
import { playHomeSound, playNavSound } from '../../core/sound';
import { KavrimMark } from '../common/KavrimMark';
import { Icon, type IconName } from '../layout/icons';
import { shellSlots } from '../slots';
import { MAX_DM_SHORTCUTS, shortcutPreview } from './railModel';
import { ServerList } from './ServerList';
import './NavRail.css';

/** The page buttons; Turkish labels "River", "Oyun", "Mağaza". */
const PAGE_BUTTONS: { path: string; labelKey: string; icon: IconName }[] = [
  { path: '/stars', labelKey: 'rail.river', icon: 'river' },
  { path: '/lfg', labelKey: 'rail.game', icon: 'game' },
  { path: '/shop', labelKey: 'rail.shop', icon: 'shop' },
];

export function NavRail() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const slots = shellSlots();
  const { activeServerId } = slots.useSelection();
  const unread = slots.useUnreadConversations().slice(0, MAX_DM_SHORTCUTS);
  const homeActive = !activeServerId && (pathname === '/' || pathname === '/friends');

  const goHome = (path: string) => {
    playHomeSound();
    slots.actions.clearActiveServer();
    slots.actions.clearActiveConversation();
    navigate(path);
  };

  return (
    <nav className="nav-rail" data-testid="nav-rail">
      <div className={`rail-item${homeActive ? ' active' : ''}`}>
        <span className="rail-marker" />
        <button
          className="rail-home"
          aria-label={t('nav.home')}
          title={t('nav.home')}
          data-testid="rail-home"
          aria-current={homeActive ? 'page' : undefined}
          onClick={() => goHome('/')}
        >
          <KavrimMark size={46} />
        </button>
      </div>

      {unread.map((c) => (
        <div className="rail-item" key={c.id}>
          <button
            className="rail-dm"
            aria-label={c.name}
            onClick={() => {
              playNavSound();
              slots.actions.clearActiveServer();
              slots.actions.openConversation(c.id);
              navigate('/');
            }}
          >
            {c.avatarUrl ? <img src={c.avatarUrl} alt="" /> : <span className="rail-dm-unknown">?</span>}
            <span className="rail-dm-preview">{shortcutPreview(c.lastMessage)}</span>
          </button>
        </div>
      ))}

      <div className="rail-separator" />

      {PAGE_BUTTONS.map((b) => {
        const active = pathname === b.path;
        return (
          <button
            key={b.path}
            className={`rail-page${active ? ' active' : ''}`}
            aria-current={active ? 'page' : undefined}
            onClick={() => goHome(b.path)}
          >
            <Icon name={b.icon} size={20} />
            <span className="rail-page-label">{t(b.labelKey)}</span>
          </button>
        );
      })}

      <div className="rail-separator" />
      <div className="rail-caption">{t('rail.servers')}</div>
      <ServerList />

      <div className="rail-bottom">
        <button
          className="rail-create"
          aria-label={t('server.createServer')}
          title={t('server.createServer')}
          data-testid="rail-create-server"
          onClick={() => slots.actions.openCreateServer()}
        >
          <Icon name="plus" size={22} strokeWidth={2.2} />
        </button>
      </div>
    </nav>
  );
}
