import type { SyntheticEvent } from 'react';

const stop = (e: SyntheticEvent) => e.stopPropagation();

/**
 * Board controls live inside a dashboard card, whose clicks select the channel and whose pointer
 * presses start a drag; React events from a portal bubble through the card too. These handlers keep
 * a control's events to itself.
 */
export const stopCardEvents = {
  onClick: stop,
  onDoubleClick: stop,
  onContextMenu: stop,
  onPointerDown: stop,
} as const;

/** The same without the context menu: a right click on a post still opens the card's menu. */
export const stopCardClicks = {
  onClick: stop,
  onDoubleClick: stop,
  onPointerDown: stop,
} as const;
