import { useLayoutStore } from '../../core/layout';
import { shellSlots } from '../slots';
import { ResizablePanel } from './ResizablePanel';

/** Paths whose pages use the whole width. */
export function rightPanelHidden(pathname: string): boolean {
  return ['/profile', '/stars', '/shop'].includes(pathname) || pathname.startsWith('/legal');
}

export type RightPanelKind = 'members' | 'profile' | 'activeNow' | null;

export function rightPanelKind(
  activeServerId: string | null,
  memberListVisible: boolean,
  activeConversationId: string | null,
  conversationMembers: number,
): RightPanelKind {
  if (activeServerId) return memberListVisible ? 'members' : null;
  if (activeConversationId && conversationMembers <= 2) return 'profile';
  return 'activeNow';
}

export function RightPanel() {
  const slots = shellSlots();
  const sel = slots.useSelection();
  const memberListVisible = useLayoutStore((s) => s.memberListVisible);
  const kind = rightPanelKind(
    sel.activeServerId,
    memberListVisible,
    sel.activeConversationId,
    sel.activeConversationMemberCount,
  );
  if (kind === 'members')
    return (
      <ResizablePanel testId="right-panel-members">
        <slots.MemberList />
      </ResizablePanel>
    );
  if (kind === 'profile')
    return (
      <aside className="right-panel" style={{ width: 280 }} data-testid="right-panel-profile">
        <slots.ProfilePanel />
      </aside>
    );
  if (kind === 'activeNow')
    return (
      <ResizablePanel testId="right-panel-active-now">
        <slots.ActiveNowPanel />
      </ResizablePanel>
    );
  return null;
}
