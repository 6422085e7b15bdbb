/** What the room's stage shows: the camera grid while any camera is on, else the participant grid. */
export type StageKind = 'cameras' | 'participants';

export function stageOf(cameraCount: number): StageKind {
  return cameraCount > 0 ? 'cameras' : 'participants';
}

/** Columns of the camera grid: one camera alone, two columns up to four, three beyond. */
export function cameraColumns(cameraCount: number): number {
  if (cameraCount <= 1) return 1;
  if (cameraCount <= 4) return 2;
  return 3;
}
