/** Placeholder until the sign-in work lands. */
export function LoginPage() {
  return <div data-testid="LoginPage" />;
}
