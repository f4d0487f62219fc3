#!/usr/bin/env bash
# The gateway views in the real window with live frames from the simulated gateway (run by
# scripts/test.d/62-gateway-views-window inside tests/window/session.sh, with tests/window/stack.sh up):
# every screen is drawn from the stream, a screenshot of each goes to $WINDOW_ART, and one
# account's lock chip sends a sealed action that the gateway opens.
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "gateway window: $*" >&2; exit 1; }

app_start
app_sign_in anna Geheim-123
# Only a frame from the stream draws the overview's heading and turns the indicator live.
ui wait --text "Bare-Metal Gateway"
ui wait --text "live"
ui screenshot "$WINDOW_ART/uebersicht.png"

ui click Netzwerk
ui wait --text "Durchsatz · letzte"
ui screenshot "$WINDOW_ART/auswertung.png"

ui click DHCP
ui wait --text "DHCP · Clients"
ui wait --text "Aktive Leases mit Erreichbarkeit"
ui screenshot "$WINDOW_ART/dhcp-clients.png"

ui click DNS
ui click Zonen
ui wait --text "Forward-Lookup"
ui screenshot "$WINDOW_ART/dns-zonen.png"

ui click Hosting
ui wait --text "was Miravex beherbergt"
ui screenshot "$WINDOW_ART/hosting.png"

ui click Shop
ui wait --text "Aus dem Journal"
ui screenshot "$WINDOW_ART/shop.png"

ui click Userverwaltung
ui wait --text "Das Zugangs-Verzeichnis"
ui screenshot "$WINDOW_ART/users.png"
# The chip of the first usable account locks it.
ui click aktiv "push button"
ui wait --text "Übernommen"

# The gateway opened the lock action that the chip sent, as the page built it.
stack_order identity '{"op":"log"}' | node -e '
  const log = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
  const sent = log.filter((r) => r.url.startsWith("/api/app/action")).map((r) => JSON.parse(r.plaintext ?? "null"));
  process.exit(sent.some((a) => a && a.action === "quillon_user_aktiv" && a.aktiv === false && typeof a.name === "string") ? 0 : 1);
' || fail "the gateway received no quillon_user_aktiv from the chip"
echo "gateway window: every view drawn from live frames; screenshots in $WINDOW_ART"
