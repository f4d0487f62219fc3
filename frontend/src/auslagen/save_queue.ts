// Saves that must reach the service in the order the user made them. Each save carries the whole
// current state of its subject (all five booking values of a receipt, both header fields of a
// month), so per subject at most one save runs at a time, and of those made meanwhile only the
// latest is sent once it has finished: an older save can then never land after a newer one and
// overwrite the user's edit.

export interface SaveQueue {
  /** Runs `save` for `key` after the one in flight, replacing any save still waiting for it. */
  save(key: string, save: () => Promise<void>): void;
}

export function create_save_queue(): SaveQueue {
  const running = new Set<string>();
  const waiting = new Map<string, () => Promise<void>>();

  const run = (key: string, save: () => Promise<void>) => {
    running.add(key);
    void save()
      .catch(() => {})
      .finally(() => {
        running.delete(key);
        const next = waiting.get(key);
        if (next) {
          waiting.delete(key);
          run(key, next);
        }
      });
  };

  return {
    save(key, save) {
      if (running.has(key)) waiting.set(key, save);
      else run(key, save);
    },
  };
}
