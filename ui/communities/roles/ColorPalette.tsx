import { ROLE_COLORS } from './permissionGroups';

/** The twenty role colours as swatches; the chosen one is marked. */
export function ColorPalette({ value, onChange }: { value: string; onChange(color: string): void }) {
  return (
    <div className="cm-palette">
      {ROLE_COLORS.map((c) => (
        <button
          type="button"
          key={c}
          className={`cm-swatch${value.toUpperCase() === c ? ' selected' : ''}`}
          style={{ background: c }}
          aria-label={c}
          onClick={() => onChange(c)}
        />
      ))}
    </div>
  );
}
