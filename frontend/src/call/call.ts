// How a screen runs a command: one call that invokes it and reads its result, so that every
// screen meets the same two outcomes, the value read or the text of what went wrong.
import { invoke, rejection_text } from "../bridge";
import type { Read, Reader } from "./read";

/** A refusal as the screens show it: a text as it is, anything else as its JSON text, or "Fehler". */
export const error_text = (rejection: unknown): string => rejection_text(rejection, "Fehler");

/**
 * Runs `command` with `args` and reads its result with `reader`. A refused command reads as the
 * text `refusal` makes of it (`error_text` unless the screen words refusals its own way).
 */
export async function call<T>(
  command: string,
  args: object,
  reader: Reader<T>,
  refusal: (rejection: unknown) => string = error_text,
): Promise<Read<T>> {
  let result: unknown;
  try {
    result = await invoke(command, args);
  } catch (rejection) {
    return { ok: false, error: refusal(rejection) };
  }
  return reader(result);
}
