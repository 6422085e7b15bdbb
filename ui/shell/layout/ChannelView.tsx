import { shellSlots } from '../slots';

/**
 * What "/channels" and every unmatched path show: the active server's view, or without one the
 * conversation list beside the active conversation or the home view.
 */
export function ChannelView() {
  const slots = shellSlots();
  const { activeServerId, activeConversationId } = slots.useSelection();
  if (activeServerId) {
    return (
      <div className="channel-view" data-testid="server-view">
        <slots.ServerView />
      </div>
    );
  }
  return (
    <div className="home-split" data-testid="home-view">
      <slots.ConversationList />
      {activeConversationId ? <slots.ConversationView /> : <slots.HomeView />}
    </div>
  );
}
