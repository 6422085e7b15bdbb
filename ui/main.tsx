import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { initI18nForPage } from './core/i18n';
import { useSettingsStore } from './core/settings';
import { App } from './shell/App';
import { installPageRules } from './shell/startup/pageRules';
import { exposeStoresForTests } from './shell/startup/testHooks';
import './shell/plugins';
import './shell/styles/global.css';

installPageRules();
// Reading the store loads the stored preferences and applies the appearance before the first frame.
useSettingsStore.getState();
initI18nForPage();
exposeStoresForTests();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
