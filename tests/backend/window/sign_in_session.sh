#!/usr/bin/env bash
# Signs in through the real window against both simulated services (run by
# scripts/test.d/55-sign-in-window inside tests/window/session.sh, with tests/window/stack.sh up).
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "sign-in window: $*" >&2; exit 1; }

app_start
ui wait "push button" Anmelden
ui screenshot "$WINDOW_ART/login-card.png"

app_sign_in anna Geheim-123
ui gone "push button" Anmelden
ui wait "push button" Profil
ui screenshot "$WINDOW_ART/dashboard.png"

# The dashboard comes once the command has answered, after its log-in at the accounting service.
stack_order accounting '{"op":"log"}' | node -e '
  const log = JSON.parse(require("fs").readFileSync(0, "utf8")).ok;
  process.exit(log.some((r) => r.url === "/auth/login" && r.status === 200) ? 0 : 1);
' || fail "the accounting service saw no successful log-in"
if grep -q "Solvarin-Login" "$WINDOW_ART/quorvel.err"; then fail "$(grep Solvarin-Login "$WINDOW_ART/quorvel.err")"; fi
echo "sign-in window: signed in at both services; dashboard in $WINDOW_ART/dashboard.png"
