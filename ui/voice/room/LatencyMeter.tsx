import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { latencyTone, measureLatency } from './latency';

/** A click measures the round trip to the service and shows or hides the number. */
export function LatencyMeter() {
  const { t } = useTranslation();
  const [ms, setMs] = useState<number | null>(null);
  const [shown, setShown] = useState(false);
  const measure = () => {
    setShown((v) => !v);
    measureLatency().then(setMs, () => setMs(null));
  };
  const label = ms === null ? t('voice.clickToMeasure') : `${ms}ms`;
  return (
    <button
      className={`vc-latency ${latencyTone(ms)}`}
      title={label}
      aria-label={label}
      onClick={measure}
      data-testid="latency-meter"
    >
      {shown && ms !== null ? ms : '📶'}
    </button>
  );
}
