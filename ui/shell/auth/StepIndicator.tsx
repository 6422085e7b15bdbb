import { useTranslation } from 'react-i18next';

const STEPS = [
  { key: 'register.stepEmail', fallback: 'Email' },
  { key: 'register.stepCode', fallback: 'Code' },
  { key: 'register.stepDetails', fallback: 'Details' },
];

/** "1 e-mail, 2 code, 3 details" with the current step marked. */
export function StepIndicator({ current }: { current: 0 | 1 | 2 }) {
  const { t } = useTranslation();
  return (
    <ol className="auth-steps" data-testid="register-steps">
      {STEPS.map((step, index) => (
        <li
          key={step.key}
          className={index === current ? 'active' : index < current ? 'done' : undefined}
          aria-current={index === current ? 'step' : undefined}
        >
          <span className="auth-step-number">{index + 1}</span>
          <span className="auth-step-label">{t(step.key, step.fallback)}</span>
        </li>
      ))}
    </ol>
  );
}
