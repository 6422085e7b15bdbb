/** Placeholder until the sign-in work lands. */
export function OAuthCallbackPage() {
  return <div data-testid="OAuthCallbackPage" />;
}
