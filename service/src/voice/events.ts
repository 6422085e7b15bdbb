import type { RealtimeHub } from '../realtime/RealtimeHub.js';

/** Every "voice:" event goes to the room's server, so that every member's cards follow the rosters. */
export class VoiceEvents {
  constructor(private readonly realtime: RealtimeHub) {}

  joined(serverId: string, channelId: string, userId: string): void {
    this.realtime.toServer(serverId).emit('voice:user_joined', { channelId, userId });
  }

  left(serverId: string, channelId: string, userId: string): void {
    this.realtime.toServer(serverId).emit('voice:user_left', { channelId, userId });
  }

  moved(serverId: string, userId: string, fromChannelId: string, toChannelId: string): void {
    this.realtime.toServer(serverId).emit('voice:user_moved', { userId, fromChannelId, toChannelId });
  }

  kicked(serverId: string, channelId: string, userId: string): void {
    this.realtime.toServer(serverId).emit('voice:user_kicked', { channelId, userId });
  }

  serverMuted(serverId: string, userId: string): void {
    this.realtime.toServer(serverId).emit('voice:user_server_muted', { userId });
  }
}
