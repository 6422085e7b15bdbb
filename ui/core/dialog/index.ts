export { useDialogService, dialogs, type DialogState, type DialogType, type OpenDialog } from './DialogService';
