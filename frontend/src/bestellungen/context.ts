// What the orders screen hands its parts. A file of its own, so that the parts and the screen
// that holds them both import it and none of them imports the screen.

/** What the screen's parts share: its message line and the reload of its list. */
export interface OrdersContext {
  set_feedback: (text: string) => void;
  /**
   * Loads the list shown anew. A load that fails says so on the message line, unless
   * `keep_message`: then the line keeps what it says (the failed change that asked for the reload).
   */
  reload: (options?: { keep_message: boolean }) => void;
}
