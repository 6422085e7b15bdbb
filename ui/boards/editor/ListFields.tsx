import { useTranslation } from 'react-i18next';

interface ListFieldsProps {
  label: string;
  values: string[];
  min: number;
  max: number;
  placeholder(n: number): string;
  addLabel: string;
  testId: string;
  onChange(values: string[]): void;
}

/** Between `min` and `max` text fields, removable while more than `min` exist. */
export function ListFields({ label, values, min, max, placeholder, addLabel, testId, onChange }: ListFieldsProps) {
  const { t } = useTranslation();
  return (
    <div className="bd-field">
      <span>{label}</span>
      {values.map((value, i) => (
        <div key={i} className="bd-list-row">
          <input
            value={value}
            data-testid={testId}
            placeholder={placeholder(i + 1)}
            onChange={(e) => onChange(values.map((v, j) => (j === i ? e.target.value : v)))}
          />
          {values.length > min && (
            <button
              className="bd-icon-button"
              aria-label={t('board.remove')}
              onClick={() => onChange(values.filter((_, j) => j !== i))}
            >
              ×
            </button>
          )}
        </div>
      ))}
      {values.length < max && (
        <button className="bd-add" onClick={() => onChange([...values, ''])}>
          {addLabel}
        </button>
      )}
    </div>
  );
}
