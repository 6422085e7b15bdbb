import type { ChannelType } from '@kavrim/contract';

/** One card of a demo dashboard; grid and looks are optional, as on a real one. */
export interface DemoChannel {
  name: string;
  type: ChannelType;
  topic?: string;
  icon?: string;
  cardColor?: string;
  textColor?: string;
  gridRow?: number;
  gridCol?: number;
  colSpan?: number;
  minHeight?: number;
}

export interface DemoCategory {
  name: string;
  color: string | null;
  channels: DemoChannel[];
}

export interface DemoServer {
  name: string;
  description: string;
  isPublic: boolean;
  /** Index into the demo people. */
  owner: number;
  /** Indexes into the demo people, the owner included; nicknames by index. */
  members: number[];
  nicknames?: Record<number, string>;
  /** Cards outside any category. */
  uncategorised: DemoChannel[];
  categories: DemoCategory[];
}

/**
 * Two servers that show the dashboard off: categories with colours, cards of every width from a
 * single line to the full row, emoji icons and coloured cards, some placed on the grid and some
 * left to the client's first-fit placement.
 */
export const DEMO_SERVERS: DemoServer[] = [
  {
    name: 'Kavrim Lounge',
    description: 'Oyun, sohbet ve müzik için buluşma noktası',
    isPublic: true,
    owner: 0,
    members: [0, 1, 2, 3, 4],
    nicknames: { 2: 'Kaptan Mert' },
    uncategorised: [
      {
        name: 'duyurular',
        type: 'ANNOUNCEMENT',
        topic: 'Sunucu haberleri',
        icon: '📢',
        cardColor: '#fdcb6e',
        gridRow: 1,
        gridCol: 1,
        colSpan: 6,
      },
      { name: 'kurallar', type: 'TEXT', topic: 'Önce bunu oku', icon: '📋', gridRow: 1, gridCol: 7, colSpan: 3 },
    ],
    categories: [
      {
        name: 'Sohbet',
        color: '#5865F2',
        channels: [
          {
            name: 'genel',
            type: 'TEXT',
            topic: 'Her şeyden konuş',
            cardColor: '#6c5ce7',
            gridRow: 1,
            gridCol: 1,
            colSpan: 5,
            minHeight: 240,
          },
          { name: 'Sesli Sohbet', type: 'VOICE', gridRow: 1, gridCol: 6, colSpan: 4 },
          {
            name: 'fikirler',
            type: 'BOARD',
            topic: 'Sunucu için önerilerin',
            icon: '💡',
            gridRow: 4,
            gridCol: 1,
            colSpan: 4,
          },
          { name: 'capsler', type: 'TEXT', minHeight: 64, gridRow: 4, gridCol: 5, colSpan: 5 },
        ],
      },
      {
        name: 'Oyun',
        color: '#57F287',
        channels: [
          { name: 'valorant', type: 'TEXT', icon: '🎯', textColor: '#ff7675' },
          { name: 'league-of-legends', type: 'TEXT', icon: '🏆', textColor: '#0984e3' },
          { name: 'Takım Odası', type: 'VOICE', icon: '🎧' },
          { name: 'Yayın', type: 'VIDEO', colSpan: 9, minHeight: 80, cardColor: '#e84393' },
        ],
      },
      {
        name: 'Müzik',
        color: '#EB459E',
        channels: [
          { name: 'çalma-listesi', type: 'TEXT', icon: '🎵', colSpan: 4 },
          { name: 'Dinleme Partisi', type: 'VOICE', colSpan: 5, cardColor: '#00cec9' },
        ],
      },
    ],
  },
  {
    name: 'Gece Oyuncuları',
    description: 'Gece yarısından sonra dereceli maçlar',
    isPublic: false,
    owner: 1,
    members: [1, 0, 3],
    uncategorised: [{ name: 'genel', type: 'TEXT', colSpan: 6, minHeight: 160 }],
    categories: [
      {
        name: 'Rekabetçi',
        color: '#ED4245',
        channels: [
          { name: 'takım-arıyorum', type: 'TEXT', icon: '⚔️', colSpan: 3 },
          { name: 'Dereceli Ses', type: 'VOICE', colSpan: 3 },
          { name: 'taktikler', type: 'BOARD', topic: 'Harita ve kompozisyon notları', colSpan: 3 },
        ],
      },
    ],
  },
];
