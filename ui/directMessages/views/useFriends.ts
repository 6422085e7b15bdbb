import { useEffect, useState } from 'react';
import { dmApi, type FriendEntry } from '../api/dmApi';

/** The user's friends, loaded when a picker opens; an empty list while loading or on failure. */
export function useFriends(): FriendEntry['friend'][] {
  const [friends, setFriends] = useState<FriendEntry['friend'][]>([]);
  useEffect(() => {
    let live = true;
    dmApi
      .friends()
      .then((list) => live && setFriends(list.map((f) => f.friend).filter(Boolean)))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  return friends;
}
