// How the orders screen calls the order commands and what it makes of their outcome.
import { invoke, rejection_text } from "../bridge";
import { read_mut_resp } from "./records";

/** The text of a rejected call: the rejection itself when a text, its JSON text, or "Fehler". */
export const command_error_text = (rejection: unknown): string => rejection_text(rejection, "Fehler");

/** A mutation's outcome: the failure text, or the service's `ok` and `error`. */
export type MutationOutcome = { failure: string } | { ok: boolean; error: string | undefined };

/** Runs an order mutation and reads its answer as `MutResp`; changes no screen state itself. */
export async function run_order_mutation(cmd: string, args: object): Promise<MutationOutcome> {
  let answer: unknown;
  try {
    answer = await invoke(cmd, args);
  } catch (rejection) {
    return { failure: command_error_text(rejection) };
  }
  const read = read_mut_resp(answer);
  return read.ok ? { ok: read.value.ok, error: read.value.error } : { failure: read.error };
}

/**
 * A new order line's quantity as typed: an optional sign and digits only, within the range the
 * page can send exactly; anything else is 1.
 */
export function parse_menge(typed: string): number {
  if (!/^[+-]?[0-9]+$/.test(typed)) return 1;
  const value = Number(typed);
  return Number.isSafeInteger(value) ? value : 1;
}
