// How the orders screen calls the order commands. Each answers the value read or the text of
// what went wrong.
import { call } from "../call/call";
import { read_bestellungen, read_mut_resp, read_saved_path } from "./records";

export const load_orders = (archiviert: boolean) => call("bestellungen_list", { archiviert }, read_bestellungen);

/** An order's document (xlsx, pdf or beiblatt), saved; answers the saved file's path. */
export const save_document = (id: number, art: string) => call("bestellungen_dokument", { id, art }, read_saved_path);

/** Runs an order mutation and reads its answer as `MutResp`; changes no screen state itself. */
export const run_order_mutation = (cmd: string, args: object) => call(cmd, args, read_mut_resp);

/**
 * A new order line's quantity as typed: an optional sign and digits only, within the range the
 * page can send exactly; anything else is 1.
 */
export function parse_menge(typed: string): number {
  if (!/^[+-]?[0-9]+$/.test(typed)) return 1;
  const value = Number(typed);
  return Number.isSafeInteger(value) ? value : 1;
}
