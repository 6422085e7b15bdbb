import type { CommunityIconName } from '../common/icons';
import type { CategoryIcon } from '../model/grouping';
import type { ChannelType } from '../types';

export const CHANNEL_TYPE_ICON: Record<ChannelType, CommunityIconName> = {
  TEXT: 'hash',
  VOICE: 'speaker',
  VIDEO: 'video',
  ANNOUNCEMENT: 'megaphone',
  BOARD: 'board',
};

export const CATEGORY_ICON: Record<CategoryIcon, CommunityIconName> = {
  game: 'game',
  code: 'code',
  music: 'music',
  generic: 'generic',
};

export const CARD_COLORS = [
  '#6c5ce7',
  '#00b894',
  '#e17055',
  '#0984e3',
  '#fdcb6e',
  '#e84393',
  '#00cec9',
  '#ff7675',
  '#a29bfe',
];

export const CARD_ICONS = [
  '🎮',
  '🎯',
  '🏆',
  '⚡',
  '🔥',
  '💎',
  '🎵',
  '📢',
  '💬',
  '🎲',
  '🎪',
  '🎨',
  '📋',
  '📊',
  '🔔',
  '💡',
  '🌟',
  '🎭',
  '🎬',
  '🎤',
  '📸',
  '🎧',
  '🛡️',
  '⚔️',
  '🏅',
  '🎁',
  '📝',
  '🔧',
  '🌐',
  '💻',
  '📱',
  '🤖',
];

export const CATEGORY_COLORS = [
  '#5865F2',
  '#57F287',
  '#FEE75C',
  '#EB459E',
  '#ED4245',
  '#F47B67',
  '#E67E22',
  '#1ABC9C',
  '#3498DB',
  '#9B59B6',
  '#E91E63',
  '#607D8B',
];
