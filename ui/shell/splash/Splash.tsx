import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { isInHost } from '../../core/host';
import { KavrimMark } from '../common/KavrimMark';
import { shellSlots } from '../slots';
import { useSplashStore } from './SplashStore';
import { runSplash } from './splashRunner';
import './Splash.css';

const TEXT_FADE_MS = 200;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Shows the old text fading out, then the new one fading in, on every change. */
function useFadedText(text: string): [string, boolean] {
  const [shown, setShown] = useState(text);
  useEffect(() => {
    if (text === shown) return;
    const timer = setTimeout(() => setShown(text), TEXT_FADE_MS);
    return () => clearTimeout(timer);
  }, [text, shown]);
  // While the new text waits, the old one is fading out.
  return [shown, text !== shown];
}

export function Splash() {
  const { t } = useTranslation();
  const { stage, statusText, progress, ended } = useSplashStore();
  const [text, fading] = useFadedText(statusText);

  useEffect(() => {
    let cancelled = false;
    const slots = shellSlots();
    void runSplash({
      inHost: isInHost(),
      startupUpdate: slots.startupUpdate,
      relaunch: slots.relaunch,
      sleep,
      set: useSplashStore.getState().update,
      cancelled: () => cancelled,
    });
    return () => {
      cancelled = true;
    };
  }, []);

  if (ended) return null;
  const determinate = progress >= 0;
  return (
    <div className="splash" data-stage={stage} data-testid="splash" aria-live="polite">
      <div className="splash-glow" aria-hidden="true" />
      <div className="splash-particles" aria-hidden="true">
        {Array.from({ length: 14 }, (_, i) => (
          <span key={i} style={{ ['--i' as string]: i }} />
        ))}
      </div>
      <div className="splash-content">
        <div className="splash-emblem">
          <div className="splash-orbit splash-orbit-outer" />
          <div className="splash-orbit splash-orbit-inner" />
          <KavrimMark size={84} />
        </div>
        <div className="splash-word">KAVRIM</div>
        <div className={`splash-bar${determinate ? '' : ' splash-bar-sweep'}`} aria-hidden="true">
          <div className="splash-bar-fill" style={determinate ? { width: `${progress}%` } : undefined} />
        </div>
        <div className={`splash-status${fading ? ' splash-status-fading' : ''}`} data-testid="splash-status">
          {text ? t(text) : null}
        </div>
        {stage === 'downloading' && determinate && <div className="splash-percent">%{progress}</div>}
      </div>
    </div>
  );
}
