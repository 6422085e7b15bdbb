/** Placeholder until the sign-in work lands. */
export function RegisterPage() {
  return <div data-testid="RegisterPage" />;
}
