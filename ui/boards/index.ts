// The boards subsystem: board channel posts, votes and checklists. Everything the application needs
// from it is this one descriptor.
export { boardsSubsystem } from './subsystem';
export { useBoardStore } from './store/BoardStore';
