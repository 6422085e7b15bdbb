import { renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import type { MyPermissions } from '@kavrim/contract';
import { useServerStore } from '../store/ServerStore';
import { useChannelPermissionDenied } from './usePermissions';
import { useRoleStore } from './RoleStore';

const mine = (fields: Partial<MyPermissions>): MyPermissions => ({
  serverId: 's1',
  isOwner: false,
  permissions: [],
  channels: {},
  ...fields,
});

describe('useChannelPermissionDenied', () => {
  beforeEach(() => {
    useServerStore.setState({ activeServerId: 's1' });
    useRoleStore.setState({ mine: {} });
  });

  it.each([
    ['nothing loaded yet', undefined, false],
    ['the channel is allowed', mine({ channels: { c1: ['read_messages', 'send_messages'] } }), false],
    ['the channel lacks the switch', mine({ channels: { c1: ['read_messages'] } }), true],
    ['the owner, whatever the channel says', mine({ isOwner: true, channels: { c1: [] } }), false],
    ['the channel is not in the answer', mine({ channels: { c2: [] } }), false],
  ])('%s', (_, answer, denied) => {
    if (answer) useRoleStore.setState({ mine: { s1: answer } });
    const { result } = renderHook(() => useChannelPermissionDenied('c1', 'send_messages'));
    expect(result.current).toBe(denied);
  });
});
