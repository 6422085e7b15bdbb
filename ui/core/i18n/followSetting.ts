import type { StoreApi } from 'zustand';
import { changeLanguage } from './i18n';

/** The part of the settings store the interface language follows. */
interface LanguageSetting {
  chosenLanguage: string | null;
}

/**
 * Switches the interface language whenever the user picks one in the settings. Until a pick the
 * start rule's language stays (a Turkish system shows Turkish while `language` still says "en").
 * Returns the unsubscribe.
 */
export function followLanguageSetting(store: Pick<StoreApi<LanguageSetting>, 'subscribe'>): () => void {
  return store.subscribe((state, previous) => {
    if (state.chosenLanguage && state.chosenLanguage !== previous.chosenLanguage) changeLanguage(state.chosenLanguage);
  });
}
