/** Placeholder until the sign-in work lands. */
export function ForgotPasswordPage() {
  return <div data-testid="ForgotPasswordPage" />;
}
