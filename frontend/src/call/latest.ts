// Loads whose outcome only counts while no later load of the same kind has started: each start
// takes a sequence number, and an outcome arriving for an older number is dropped.

export interface Latest {
  /** Starts a load; `is_current` tells, when its outcome arrives, whether it may still be shown. */
  start(): () => boolean;
}

export function create_latest(): Latest {
  let sequence = 0;
  return {
    start() {
      const mine = ++sequence;
      return () => mine === sequence;
    },
  };
}
