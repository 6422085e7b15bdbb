import { useTranslation } from 'react-i18next';
import { useMessageStore } from '../store/MessageStore';

const NONE: string[] = [];

/** Who is typing in the channel: one or two names, else "several people"; hidden when nobody is. */
export function TypingLine({ channelId }: { channelId: string }) {
  const { t } = useTranslation();
  const names = useMessageStore((s) => s.typingUsers[channelId]) ?? NONE;
  if (names.length === 0) return <div className="msg-typing" />;
  const text =
    names.length === 1
      ? t('chat.userTyping', { user: names[0] })
      : names.length === 2
        ? t('chat.usersTyping', { user1: names[0], user2: names[1] })
        : t('chat.manyTyping');
  return (
    <div className="msg-typing" data-testid="typing-line">
      <span className="msg-typing-dots">
        <i />
        <i />
        <i />
      </span>
      {text}
    </div>
  );
}
