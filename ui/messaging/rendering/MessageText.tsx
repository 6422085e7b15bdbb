import { inviteLinkHost } from './inviteHost';
import './rendering.css';
import { FormattedText } from './FormattedText';
import { InviteCard } from './InviteCard';
import { LinkPreviewCard } from './LinkPreviewCard';
import { findInvite, firstUrl } from './messageContent';

/**
 * The text of a message: the first invite link becomes a card below the text (and leaves the
 * text); otherwise the first URL gets a preview below it (unless `previews` is false, as in
 * direct-message bubbles). The rest is formatted text.
 */
export function MessageText({ content, previews = true }: { content: string; previews?: boolean }) {
  const invite = findInvite(content, inviteLinkHost());
  const text = invite ? invite.rest : content;
  const previewUrl = invite || !previews ? null : firstUrl(content);
  return (
    <>
      {text && (
        <div className="msg-text" data-testid="message-text">
          <FormattedText text={text} />
        </div>
      )}
      {invite && <InviteCard code={invite.code} />}
      {previewUrl && <LinkPreviewCard url={previewUrl} />}
    </>
  );
}
