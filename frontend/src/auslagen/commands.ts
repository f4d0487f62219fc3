// How the expenses screen calls the expense commands. Each answers the value read or the text of
// what went wrong; the saves, the upload and the deletion answer nothing the screen looks at.
import { call } from "../call/call";
import { ignored } from "../call/read";
import { read_history, read_open_month, read_path, read_submit, type Kontierung, type Month } from "./records";

export const load_history = () => call("auslagen_historie", {}, read_history);

export const open_month = (month: Month) =>
  call("auslagen_open", { jahr: month.jahr, monat: month.monat }, read_open_month);

/** Both header fields of a month travel together. */
export const save_header = (month: Month, abteilung: string, position: string) =>
  call("auslagen_kopf", { jahr: month.jahr, monat: month.monat, abteilung, position }, ignored);

/** One file as its bytes; an empty `content_type` is a type the web view does not know. */
export const upload_receipt = (month: Month, filename: string, content_type: string, bytes: number[]) =>
  call("auslagen_upload", { jahr: month.jahr, monat: month.monat, filename, contentType: content_type, bytes }, ignored);

/** A locked month's receipts (zip) or booking (xlsx), saved; answers the saved file's path. */
export const download_report = (month: Month, fmt: "zip" | "xlsx") =>
  call("auslagen_download", { jahr: month.jahr, monat: month.monat, fmt }, read_path);

export const submit_month = (month: Month) =>
  call("auslagen_submit", { jahr: month.jahr, monat: month.monat }, read_submit);

/** Every booking save carries all five values of the receipt. */
export const save_booking = (beleg_id: number, kontierung: Kontierung) =>
  call("auslagen_kontierung", { belegId: beleg_id, kontierung }, ignored);

/** The receipt's file, saved; answers its path. */
export const download_receipt = (beleg_id: number) => call("auslagen_beleg_download", { belegId: beleg_id }, read_path);

export const delete_receipt = (beleg_id: number) => call("auslagen_delete", { belegId: beleg_id }, ignored);
