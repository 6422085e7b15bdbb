export { useWindowModeStore, type WindowModeState } from './WindowModeStore';
export { useLayoutStore, type LayoutState } from './LayoutStore';
export { useNetworkStatusStore, watchNetworkStatus, type NetworkStatusState } from './NetworkStatusStore';
export {
  PANEL_WIDTH_KEY,
  PANEL_MIN_WIDTH,
  PANEL_MAX_WIDTH,
  PANEL_DEFAULT_WIDTH,
  clampPanelWidth,
  readPanelWidth,
  storePanelWidth,
} from './panelWidth';
