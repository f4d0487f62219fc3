#!/usr/bin/env bash
# Signs in through the real window against both simulated services (run by
# scripts/test.d/55-sign-in-window, under a virtual display with a private session bus).
# Usage: sign_in_session.sh <build folder> <artifacts folder> <identity port> <accounting order fifo> <accounting output>
set -euo pipefail
build="$1" art="$2" accounting_orders="$3" accounting_out="$4"
title="Quorvel 0.0.6"
fail() { echo "sign-in window: $*" >&2; exit 1; }

"$build/quorvel" >"$art/quorvel.out" 2>"$art/quorvel.err" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

id=""
for _ in $(seq 1 150); do
  id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "$id" ] || fail "no window titled \"$title\" appeared"
sleep 3
import -window "$id" "$art/login-card.png"

# The login card: the user name field is the first stop of the tab order.
xdotool windowfocus --sync "$id"
xdotool key --window "$id" Tab
sleep 0.3
xdotool type --delay 40 "anna"
xdotool key Tab
xdotool type --delay 40 "Geheim-123"
xdotool key Return

# Signed in at the accounting service once its log shows the log-in answered.
signed_in=0
for n in $(seq 1 60); do
  echo "{\"id\":$n,\"op\":\"log\"}" >"$accounting_orders"
  sleep 1
  if node -e '
    const [file, id] = process.argv.slice(1);
    const answer = require("fs").readFileSync(file, "utf8").split("\n").filter((l) => l.startsWith(`{"id":${id},`))[0];
    const log = answer ? JSON.parse(answer).ok : [];
    process.exit(log.some((r) => r.url === "/auth/login" && r.status === 200) ? 0 : 1);
  ' "$accounting_out" "$n"; then signed_in=1; break; fi
done
[ "$signed_in" -eq 1 ] || fail "the accounting service saw no successful log-in"
sleep 2
import -window "$id" "$art/dashboard.png"
if grep -q "Solvarin-Login" "$art/quorvel.err"; then fail "$(grep Solvarin-Login "$art/quorvel.err")"; fi
echo "sign-in window: signed in at both services; dashboard in $art/dashboard.png"
