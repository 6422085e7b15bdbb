import { useEffect, useState } from 'react';
import { knownMediaAvailability, mediaAvailability, type MediaAvailability } from '../../core/media';

/** Where voice can run in this page; null while the desktop host has not answered yet. */
export function useMediaAvailability(): MediaAvailability | null {
  const [availability, setAvailability] = useState(knownMediaAvailability);
  useEffect(() => {
    if (availability !== null) return;
    let live = true;
    void mediaAvailability().then((answer) => live && setAvailability(answer));
    return () => {
      live = false;
    };
  }, [availability]);
  return availability;
}
