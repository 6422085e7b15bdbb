import { describe, expect, it } from 'vitest';
import { useDialogService } from './DialogService';

describe('DialogService', () => {
  it('keeps at most one dialog open: a new one dismisses the earlier', async () => {
    const { showConfirm, showPrompt } = useDialogService.getState();
    const first = showConfirm('Onay', 'Sil?');
    const second = showPrompt('Giriş', 'Ad?', 'Ada');
    expect(await first).toBe(false);
    expect(useDialogService.getState().dialog).toMatchObject({ type: 'prompt', defaultValue: 'Ada' });
    useDialogService.getState().closeDialog();
    expect(await second).toBeNull();
    expect(useDialogService.getState().dialog).toBeNull();
  });
});
