import './Spinner.css';

/** A centred spinner filling its container. */
export function CenteredSpinner() {
  return (
    <div className="centered-spinner" role="status" aria-busy="true" data-testid="page-spinner">
      <span className="spinner" />
    </div>
  );
}
