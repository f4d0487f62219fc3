// A bar of tab buttons, for the dashboard's tabs and every level of sub-tabs. Offers `TabRow`
// (one button) and `TabBar`.
import { For } from "solid-js";
import type { TextKey } from "../i18n/table";
import { translate } from "../i18n/translate";

/** A tab or sub-tab: its id and the translation key of its label. */
export interface TabRow {
  id: string;
  label: TextKey;
}

/** One bar of tab buttons; `is_active` marks the chosen row, a click chooses one. */
export function TabBar<Row extends TabRow>(props: {
  class: string;
  button: string;
  rows: readonly Row[];
  is_active: (row: Row) => boolean;
  choose: (row: Row) => void;
}) {
  return (
    <nav class={props.class}>
      <For each={props.rows}>
        {(row) => (
          <button class={props.is_active(row) ? `${props.button} active` : props.button} onClick={() => props.choose(row)}>
            {translate(row.label)}
          </button>
        )}
      </For>
    </nav>
  );
}
