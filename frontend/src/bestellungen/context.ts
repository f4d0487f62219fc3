// What the orders screen hands its parts. A file of its own, so that the parts and the screen
// that holds them both import it and none of them imports the screen.

/** What the screen's parts share: its message line and the reload of its list. */
export interface OrdersContext {
  set_feedback: (text: string) => void;
  reload: () => void;
}
