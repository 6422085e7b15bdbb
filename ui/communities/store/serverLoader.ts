import { serverApi } from '../api/serverApi';
import { channelApi } from '../api/channelApi';
import { useServerStore } from './ServerStore';

/** The calls the loader makes; tests hand in their own. */
export interface LoaderApi {
  myServers: typeof serverApi.myServers;
  members: typeof serverApi.members;
  voiceParticipants: typeof serverApi.voiceParticipants;
  channels: typeof channelApi.list;
  categories: typeof channelApi.categories;
}

export const liveLoaderApi: LoaderApi = {
  myServers: serverApi.myServers,
  members: serverApi.members,
  voiceParticipants: serverApi.voiceParticipants,
  channels: channelApi.list,
  categories: channelApi.categories,
};

const store = () => useServerStore.getState();
const ignore = () => undefined;

/**
 * The load order of the main layout. The server list once; then for each newly active server:
 * categories at once, members, and after the members (whatever their outcome) the channels, then
 * the first text channel becomes active when none is, then the voice rosters. Every answer lands
 * under the server it was asked for, so a late answer never fills another server's view. Returning
 * to the server loaded last only refreshes its voice rosters. Failures keep what the store had.
 */
export class ServerLoader {
  private lastLoaded: string | null = null;

  constructor(private readonly api: LoaderApi = liveLoaderApi) {}

  async loadServers(): Promise<void> {
    try {
      store().setServers(await this.api.myServers());
    } catch {
      // The rail keeps the servers it had.
    }
  }

  /** Runs for every change of the active server; resolves when every load of it has settled. */
  async activeServerChanged(serverId: string | null): Promise<void> {
    if (!serverId) return;
    if (serverId === this.lastLoaded) {
      await this.refreshVoice(serverId);
      return;
    }
    this.lastLoaded = serverId;
    const categories = this.api
      .categories(serverId)
      .then((list) => store().setCategoriesFor(serverId, list))
      .catch(ignore);
    const rest = (async () => {
      try {
        store().setMembersFor(serverId, await this.api.members(serverId));
      } catch {
        // Channels follow whatever became of the members.
      }
      try {
        const channels = await this.api.channels(serverId);
        store().setChannelsFor(serverId, channels);
        const s = store();
        if (s.activeServerId === serverId && !s.activeChannelId) {
          const firstText = channels.find((c) => c.type === 'TEXT');
          if (firstText) s.setActiveChannel(firstText.id);
        }
      } catch {
        if (store().activeServerId === serverId) useServerStore.setState({ channelsLoading: false });
        return;
      }
      await this.refreshVoice(serverId);
    })();
    await Promise.all([categories, rest]);
  }

  /** Forgets the last loaded server (sign-out, or a server that was left). */
  forget(serverId?: string): void {
    if (!serverId || serverId === this.lastLoaded) this.lastLoaded = null;
  }

  private async refreshVoice(serverId: string): Promise<void> {
    try {
      const rosters = await this.api.voiceParticipants(serverId);
      if (store().activeServerId === serverId) store().setServerVoiceParticipants(rosters);
    } catch {
      // Voice rosters stay as they were.
    }
  }
}

export const serverLoader = new ServerLoader();
