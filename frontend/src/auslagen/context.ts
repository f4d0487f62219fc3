// What the expenses screen hands its parts. A file of its own, so that the parts and the screen
// that holds them both import it and none of them imports the screen.
import type { Month } from "./records";
import type { SaveQueue } from "./save_queue";

/** What the screen's parts share. */
export interface ExpensesContext {
  feedback: (text: string) => void;
  select: (month: Month | undefined) => void;
  reload_history: () => void;
  saves: SaveQueue;
}
