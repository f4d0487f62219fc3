#!/usr/bin/env bash
# The update check of the real window (run by scripts/test.d/65-update-window inside
# tests/window/session.sh, with tests/window/stack.sh up).
set -euo pipefail
source "$QUORVEL_ROOT/tests/window/stack.sh"
source "$QUORVEL_ROOT/tests/window/app.sh"
fail() { echo "update window: $*" >&2; exit 1; }

# The program's temporary folder, where an installer would be written.
export TMPDIR="$STACK_DIR/tmp"
mkdir -p "$TMPDIR"
installer_folders() { ls -d "$TMPDIR"/quorvel-update-* 2>/dev/null || true; }
# The update check's lines in the program's standard error.
update_lines() {
  grep -E '^(Updater nicht verfügbar|Update-Prüfung fehlgeschlagen|Update-Installation fehlgeschlagen): ' \
    "$WINDOW_ART/quorvel.err" || true
}

# 1. A package signed by another key: one line, nothing written, the window runs on and closes with 0.
stack_order update "{\"op\":\"case\",\"name\":\"other-key\",\"marker\":\"$STACK_DIR/rejected.marker\"}" >/dev/null
app_start
expected="Update-Installation fehlgeschlagen: the signature was made with another key (key id mismatch)"
for _ in $(seq 1 150); do [ -n "$(update_lines)" ] && break; sleep 0.2; done
[ "$(update_lines)" = "$expected" ] || fail "rejected package: stderr is $(cat "$WINDOW_ART/quorvel.err")"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after a rejected package"
[ -z "$(installer_folders)" ] || fail "something was written for a rejected package: $(installer_folders)"
[ ! -e "$STACK_DIR/rejected.marker" ] || fail "an installer ran for a rejected package"
ui wait "push button" Anmelden
ui screenshot "$WINDOW_ART/rejected.png"
mv "$WINDOW_ART/quorvel.err" "$WINDOW_ART/rejected.err"
"$QUORVEL_BUILD/tests/desktop/close_window" "$(ui wait-window)"
rc=0
wait "$app_pid" || rc=$?
app_pid=""
[ "$rc" -eq 0 ] || fail "closing the window after a rejected package ended the program with $rc"
echo "rejected package: one line, nothing written, window ran on, exit 0 on close"

# 2. A good update: the installer starts with its switches and the program ends by itself with 0.
marker="$STACK_DIR/good.marker"
stack_order update "{\"op\":\"case\",\"name\":\"good\",\"marker\":\"$marker\"}" >/dev/null
"$QUORVEL_BUILD/quorvel" >"$WINDOW_ART/good.out" 2>"$WINDOW_ART/good.err" &
pid=$!
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  fail "the program still runs 60 s after its start; stderr: $(cat "$WINDOW_ART/good.err")"
fi
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc after starting the installer; stderr: $(cat "$WINDOW_ART/good.err")"
grep -qE '^Update-' "$WINDOW_ART/good.err" && fail "good update: $(grep -E '^Update' "$WINDOW_ART/good.err")"
for _ in $(seq 1 100); do [ -e "$marker" ] && break; sleep 0.1; done
[ -e "$marker" ] || fail "the installer did not run"
[ "$(head -2 "$marker" | tr '\n' ' ')" = "--passive --update " ] || fail "installer arguments: $(cat "$marker")"
folder=$(installer_folders)
[ "$(stat -c %a "$folder")" = 700 ] && [ "$(stat -c %a "$folder/quorvel-installer")" = 700 ] ||
  fail "installer folder or file is not private: $(stat -c '%a %n' "$folder" "$folder"/*)"
cp "$marker" "$WINDOW_ART/good.marker"
echo "good update: installer started with --passive --update, program ended with exit code 0"
