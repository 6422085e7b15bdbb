import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { sendRequestByName } from '../actions';

/** The add-friend row: a user name and "Send" (Enter sends too); disabled while blank or sending. */
export function AddFriendRow() {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const [sending, setSending] = useState(false);
  const blank = name.trim() === '';
  const send = async () => {
    if (blank || sending) return;
    setSending(true);
    const sent = await sendRequestByName(name);
    setSending(false);
    if (sent) setName('');
  };
  return (
    <form
      className="fr-add"
      onSubmit={(e) => {
        e.preventDefault();
        void send();
      }}
    >
      <input
        value={name}
        maxLength={32}
        placeholder={t('friends.addPlaceholder')}
        aria-label={t('friends.addFriend')}
        data-testid="add-friend-input"
        onChange={(e) => setName(e.target.value)}
      />
      <button type="submit" disabled={blank || sending} data-testid="add-friend-send">
        {sending ? '...' : t('friends.send')}
      </button>
    </form>
  );
}
