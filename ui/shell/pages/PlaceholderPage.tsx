import './PlaceholderPage.css';

/** Frame for pages whose content lands with their own subsystem. */
export function PlaceholderPage({ title, testId }: { title: string; testId: string }) {
  return (
    <section className="placeholder-page" data-testid={testId}>
      <h1>{title}</h1>
    </section>
  );
}
