#!/usr/bin/python3
"""Books one receipt of the open month in the real window: the row whose file-name button is
FILENAME gets the date, supplier, description and amount typed into its fields on the keyboard,
each field focused through the accessibility tree first. Runs inside the window session, like
tests/window/ui.py.

    book.py FILENAME YYYY-MM-DD LIEFERANT BEZEICHNUNG BETRAG
"""
import os
import sys

sys.path.insert(0, os.path.join(os.environ["QUORVEL_ROOT"], "tests", "window"))
import ui  # noqa: E402
from ui import Atspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

CONTROLS = ("push button", "entry", "spin button")


def row_fields(window, filename):
    """The date's three parts and the four fields after them, in the row of FILENAME: file-name
    button, date (its three parts), supplier, description, other costs, amount."""
    controls = [n for n in window.shown() if n.get_role_name() in CONTROLS]
    start = next((i for i, n in enumerate(controls) if n.get_role_name() == "push button"
                  and ui.normal(n.get_name()) == ui.normal(filename)), None)
    if start is None:
        return None
    row = controls[start + 1:start + 10]
    spins = [n for n in row if n.get_role_name() == "spin button"][:3]
    if len(spins) != 3:
        return None
    entries = [n for n in row[row.index(spins[2]) + 1:] if n.get_role_name() == "entry"][:4]
    return (spins, entries) if len(entries) == 4 else None


def type_into(window, node, text, what, clear=True, arrive=None):
    """Focuses the field and types TEXT. A cleared field is awaited until it holds all of TEXT (up
    to ARRIVE seconds, the window's limit unless given): the page takes the keys a moment after
    they are sent, and the focus must not move on before, or the last keys would land in the next
    field."""
    Atspi.Component.grab_focus(node)
    ui.await_value(f"the focus in {what}", lambda: node.get_state_set().contains(Atspi.StateType.FOCUSED),
                   window.timeout)
    # Keys go to the focused window (XTEST); events sent to a window by name are ignored by GTK.
    if clear:
        ui.xdotool("key", "ctrl+a", "BackSpace")
    ui.xdotool("type", "--delay", "30", "--", text)
    if clear:
        ui.await_value(f"{text!r} in {what}", lambda: node.get_text(0, -1) == text, arrive or window.timeout)


def date_part_value(spin):
    try:
        return int(Atspi.Value.get_current_value(spin))
    except Exception:  # noqa: BLE001 - a part without a value reads as not set
        return None


def type_date_part(window, spin, digits, what):
    """A date part takes its digits as they come and moves on once it is full, or once a moment
    has passed since the last digit (which a loaded machine can exceed): it is typed again until
    the tree shows its value."""
    for _ in range(4):
        type_into(window, spin, digits, what, clear=False)
        if shows_within(spin, int(digits), seconds=2.0):
            return
        Atspi.Component.grab_focus(spin)
        ui.xdotool("key", "BackSpace", "BackSpace", "BackSpace", "BackSpace")
    raise ui.UiFailure(f"{what} does not take {digits} (it shows {date_part_value(spin)})")


def shows_within(spin, value, seconds):
    try:
        return ui.await_value(f"{value} in the date part", lambda: date_part_value(spin) == value, seconds)
    except ui.UiFailure:
        return False


def main(filename, date, lieferant, bezeichnung, betrag):
    window = ui.Window(float(os.environ.get("QUORVEL_UI_TIMEOUT", "20")))
    spins, entries = ui.await_value(f"the fields of {filename!r}", lambda: row_fields(window, filename),
                                    window.timeout, window.describe)
    # The window runs in German (tests/window/app.sh), whose date field has day, month, year.
    year, month, day = date.split("-")
    for spin, digits, part in zip(spins, (day, month, year), ("day", "month", "year")):
        type_date_part(window, spin, digits, f"the {part} of {filename!r}")
    for index, text, what in zip((0, 1, 3), (lieferant, bezeichnung, betrag), ("Lieferant", "Beschreibung", "Betrag")):
        # The row is drawn anew when a value is saved: an element found before may be gone (the
        # tree no longer knows it, or the keys went nowhere), so each field is looked up again,
        # and once more while it does not hold what was typed.
        for attempt in range(3):
            _, entries = ui.await_value(f"the fields of {filename!r}", lambda: row_fields(window, filename),
                                        window.timeout, window.describe)
            try:
                type_into(window, entries[index], text, f"{what} of {filename!r}", arrive=5.0 if attempt < 2 else None)
                break
            except (GLib.Error, ui.UiFailure):
                if attempt == 2:
                    raise
    ui.xdotool("key", "Tab")  # leaving the last field commits it


if __name__ == "__main__":
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    try:
        main(*sys.argv[1:])
    except ui.UiFailure as failure:
        print(f"book.py {' '.join(sys.argv[1:])}: {failure}", file=sys.stderr)
        sys.exit(1)
