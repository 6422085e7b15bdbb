import { registerCommunityPeers } from '../communities';
import { defineSubsystem } from '../core/subsystem';
import { editBoardPost, useBoardEditor } from './editor/useBoardEditor';
import { boardEventHandlers } from './store/boardEvents';
import { useBoardStore } from './store/BoardStore';
import { firstBoardPosts } from './store/firstBoardPosts';
import { BoardCardBody } from './views/BoardCardBody';
import { BoardView } from './views/BoardView';

/**
 * Board channels: the board store and its "board:" events, the board card body on the dashboard,
 * the board opened full size, and the post editor.
 */
export const boardsSubsystem = defineSubsystem({
  name: 'boards',
  realtime: boardEventHandlers,
  onSignedIn: () => {
    registerCommunityPeers({ BoardCard: BoardCardBody, BoardView, firstBoardPosts, editBoardPost });
  },
  onSignedOut: () => {
    useBoardEditor.getState().close();
    useBoardStore.getState().reset();
  },
  testStores: { boards: useBoardStore },
});
