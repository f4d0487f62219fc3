#!/usr/bin/env bash
# Purchase orders through the real window against the simulated services (run by
# scripts/test.d/60-orders-window inside tests/window/session.sh, with tests/window/stack.sh up):
# the seeded orders, a new order, its status (once with its answer lost), its submission with sale
# prices, its PDF in the Downloads folder, archive and reactivation. Screenshots go to $WINDOW_ART.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "orders window: $*" >&2; exit 1; }

# The Downloads folder as the user's XDG folders name it.
downloads="$HOME/Herunterladen"
mkdir -p "$XDG_CONFIG_HOME"
printf 'XDG_DOWNLOAD_DIR="$HOME/Herunterladen"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"

# What the accounting service holds of the order numbered $1, as one JSON object.
stored_order() {
  stack_order accounting '{"op":"orders"}' | node -e '
    const orders = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
    const found = orders.find((o) => o.bestellnummer === process.argv[1]);
    if (!found) process.exit(1);
    process.stdout.write(JSON.stringify(found));
  ' "$1"
}
# Clicks a shown text that is no button (a row of the order list), through the window driver.
click_text() {
  /usr/bin/python3 -B -c '
import os, sys
sys.path.insert(0, os.path.join(os.environ["QUORVEL_ROOT"], "tests", "window"))
import ui
window = ui.Window(20)
node = ui.await_value(f"the text {sys.argv[1]!r}", lambda: window.visible(window.find_text(sys.argv[1])), 20, window.describe)
window.click_node(node)
' "$1"
}
# Waits until the focused field holds $1: what the keyboard typed has arrived before the next key.
focused_holds() {
  /usr/bin/python3 -B -c '
import os, sys
sys.path.insert(0, os.path.join(os.environ["QUORVEL_ROOT"], "tests", "window"))
import ui
window = ui.Window(20)
def holds():
    for node in window.shown():
        if node.get_role_name() in ui.FIELDS and node.get_state_set().contains(ui.Atspi.StateType.FOCUSED):
            return node.get_text(0, -1) == sys.argv[1]
    return False
ui.await_value(f"{sys.argv[1]!r} in the focused field", holds, 20, window.describe)
' "$1"
}
# Waits until the select's open list (a window of its own beside the page) shows $1 selected: the
# list is open and the keyboard has moved to that option.
list_selects() {
  /usr/bin/python3 -B -c '
import os, sys
sys.path.insert(0, os.path.join(os.environ["QUORVEL_ROOT"], "tests", "window"))
import ui
window = ui.Window(20)
def selected():
    app = window.application()
    if app is None:
        return False
    app.clear_cache()  # the list is a window of its own: the windows are read anew
    stack = [app]
    while stack:
        node = stack.pop()
        if node is None or node.get_role_name() == "document web":
            continue
        if node.get_role_name() == "table cell" and ui.normal(node.get_name()) == ui.normal(sys.argv[1]):
            states = node.get_state_set()
            return states.contains(ui.Atspi.StateType.SHOWING) and states.contains(ui.Atspi.StateType.SELECTED)
        stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
    return False
ui.await_value(f"{sys.argv[1]!r} selected in the open list", selected, 20, window.describe)
' "$1"
}
member() { node -e 'const o = JSON.parse(process.argv[1]); process.stdout.write(String(o[process.argv[2]]))' "$1" "$2"; }

app_start
app_sign_in
ui click Bestellungen
ui wait --text "B-2026-0043"
ui wait --text "Würth Industrie Service"
ui wait --text "1472,30 €"
ui screenshot "$WINDOW_ART/orders-list.png"

# A new order: recipient, supplier, one line typed into the form.
ui click "+ Neue Bestellung"
ui type "Empfänger (Name)" "Jonas Hoffmann"
ui type Lieferant "Conrad Electronic"
# The line's article and quantity fields have no label: the keyboard moves on from the supplier.
xdotool key Tab
focused_holds ""
xdotool type --delay 12 -- "Headset Jabra Evolve2 65"
focused_holds "Headset Jabra Evolve2 65"
xdotool key Tab ctrl+a
xdotool type --delay 12 -- "2"
focused_holds "2"
ui type "0,00" "159,90"
ui screenshot "$WINDOW_ART/orders-new.png"
ui click "Bestellung anlegen"
ui wait --text "Bestellung angelegt."
ui wait --text "Conrad Electronic"
created=$(stored_order B-2026-0046) || fail "the service holds no order B-2026-0046"
[ "$(member "$created" summe_einkauf_cents)" = 31980 ] || fail "order created with the wrong sum: $created"

# Its dialog: the status through the select's keyboard, then submission with the sale price.
click_text B-2026-0046
ui wait "push button" "Einsenden (an Finance)"
# The select's list is a popup of its own: the keyboard picks the next option there.
ui click "Status Offen" "combo box"
list_selects Offen
xdotool key Down
list_selects Bestellt
xdotool key Return
for _ in $(seq 1 100); do
  [ "$(member "$(stored_order B-2026-0046)" status)" = Bestellt ] && break
  sleep 0.1
done
[ "$(member "$(stored_order B-2026-0046)" status)" = Bestellt ] || fail "the status did not change"
ui screenshot "$WINDOW_ART/orders-dialog.png"

# A status change that the service makes but whose answer is lost: the dialog says what went wrong,
# reloads, and shows the status the service holds.
ui wait "combo box" "Status Bestellt"
stack_order accounting '{"op":"fault","fault":{"path":"/api/modules/bestellungen/status","lose_reply":true,"times":1}}' >/dev/null
ui click "Status Bestellt" "combo box"
list_selects Bestellt
xdotool key Down
list_selects Geliefert
xdotool key Return
ui wait --text "Netzwerk-/TLS-Fehler: "
ui wait "combo box" "Status Geliefert"
[ "$(member "$(stored_order B-2026-0046)" status)" = Geliefert ] || fail "the lost status change was not made"
ui screenshot "$WINDOW_ART/orders-status-lost.png"

# Submission with the default sale price (159,90 plus 15 %), confirmed in the page's dialog.
ui click "Einsenden (an Finance)"
app_wait_dialog || fail "no confirmation dialog"
ui screenshot "$WINDOW_ART/orders-confirm.png"
xdotool key Return
ui wait --text "Eingesendet."
sent=$(stored_order B-2026-0046)
[ "$(member "$sent" summe_verkauf_cents)" = 36776 ] || fail "submitted with the wrong sale price: $sent"
[ "$(member "$sent" an_finance_gesendet_at)" != null ] || fail "the order was not sent to finance: $sent"
ui wait "push button" "Erneut einsenden"

# Its PDF, saved in the Downloads folder that the XDG user folders name.
ui click PDF
ui wait --text "Gespeichert: $downloads/B-2026-0046.pdf"
head -c 8 "$downloads/B-2026-0046.pdf" | grep -q '^%PDF-1.4' || fail "no PDF in $downloads"
ui screenshot "$WINDOW_ART/orders-dialog-sent.png"

# The dialog's ✕, clicked with the pointer where it is drawn, closes the dialog.
ui click "✕" "push button"
ui gone "push button" "Erneut einsenden"
click_text "Conrad Electronic"
ui wait "push button" "Erneut einsenden"

# Archived: gone from the live list; reactivated from the archive.
ui click Archivieren
ui gone "push button" Archivieren
ui gone --text "Conrad Electronic"
[ "$(member "$(stored_order B-2026-0046)" archiviert)" = true ] || fail "the order was not archived"
ui click Archiv
click_text "Conrad Electronic"
ui click Reaktivieren
ui gone "push button" Reaktivieren
[ "$(member "$(stored_order B-2026-0046)" archiviert)" = false ] || fail "the order was not reactivated"
ui click Live
ui wait --text "Conrad Electronic"
echo "orders window: created, set to Bestellt, to Geliefert with the answer lost, submitted, PDF saved, archived and reactivated; screenshots in $WINDOW_ART"
