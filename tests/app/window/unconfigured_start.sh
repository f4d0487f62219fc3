#!/usr/bin/env bash
# The window started with no settings at all (run by scripts/test.d/55-sign-in-window inside
# tests/window/session.sh): standard error names each setting a sign-in needs, once and by name,
# and signing in on the login card answers which setting is missing and where to set it.
set -euo pipefail
unset QUORVEL_MIRAVEX_URL QUORVEL_MIRAVEX_ADDR QUORVEL_MIRAVEX_PORT QUORVEL_APP_KEY QUORVEL_SOLVARIN_URL \
  QUORVEL_ORBENTIS_URL QUORVEL_EXTRA_CA QUORVEL_UPDATE_URL QUORVEL_UPDATE_PUBKEY
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "unconfigured start: $*" >&2; exit 1; }
[ ! -e "$XDG_CONFIG_HOME/Veltrano/Quorvel/config/settings.conf" ] || fail "a settings file is there"

app_start
ui wait "push button" Anmelden
for name in QUORVEL_MIRAVEX_URL QUORVEL_MIRAVEX_ADDR QUORVEL_APP_KEY QUORVEL_SOLVARIN_URL; do
  count=$(grep -cx "quorvel: $name is not set (environment or settings.conf); signing in needs it" \
    "$WINDOW_ART/quorvel.err" || true)
  [ "$count" = 1 ] || fail "$name named $count times at start: $(cat "$WINDOW_ART/quorvel.err")"
done

ui type Benutzer anna
ui type Passwort Geheim-123
ui click Anmelden
ui wait --text "Netzwerk-/TLS-Fehler: QUORVEL_MIRAVEX_URL ist nicht gesetzt (Umgebung oder settings.conf)"
# The accessibility tree has the text before the window has painted it, and nothing else on the
# login card is red: wait until the window shows the error's red, then take the picture.
window=$(ui wait-window)
red_pixels() {
  import -window "$window" -depth 8 rgb:- | /usr/bin/python3 -c '
import sys
d = sys.stdin.buffer.read()
print(sum(1 for i in range(0, len(d) - 2, 3) if d[i] > 180 and d[i + 1] < 140 and d[i + 2] < 140))'
}
for _ in $(seq 100); do [ "$(red_pixels)" -gt 200 ] && break; sleep 0.2; done
[ "$(red_pixels)" -gt 200 ] || fail "the error is in the page but the window never showed it"
ui screenshot "$WINDOW_ART/unconfigured-sign-in.png"
if ui texts | grep -qi "invalid\|socket"; then fail "a parser's message is shown: $(ui texts)"; fi
echo "unconfigured start: the four missing settings named at start, the login card names QUORVEL_MIRAVEX_URL"
