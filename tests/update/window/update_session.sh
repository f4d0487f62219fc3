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
# Where it goes when the temporary folder will not do.
cache_root="$XDG_CACHE_HOME/tovk.veltrano.quorvel"
installer_folders() { ls -d "${1:-$TMPDIR}"/quorvel-update-* 2>/dev/null || true; }
# The update check's lines in a standard error file (the window's unless named).
update_lines() {
  grep -E '^(Updater nicht verfügbar|Update-Prüfung fehlgeschlagen|Update-Installation fehlgeschlagen): ' \
    "${1:-$WINDOW_ART/quorvel.err}" || true
}
# The endpoint offers CASE with the fault switches FAULTS (a JSON array) from now on.
offer() {
  stack_order update "{\"op\":\"case\",\"name\":\"$1\",\"marker\":\"$2\",\"faults\":${3:-[]}}" >/dev/null
  stack_order update '{"op":"clear_log"}' >/dev/null
}
# Closes the window and expects the program to end with 0.
close_and_expect_zero() {
  "$QUORVEL_BUILD/tests/desktop/close_window" "$(ui wait-window)"
  local rc=0
  wait "$app_pid" || rc=$?
  app_pid=""
  [ "$rc" -eq 0 ] || fail "$1: closing the window ended the program with $rc"
}

# 1. A package signed by another key: one line, nothing written, the window runs on and closes with 0.
offer other-key "$STACK_DIR/rejected.marker"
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
close_and_expect_zero "rejected package"
echo "rejected package: one line, nothing written, window ran on, exit 0 on close"

# 2. The release on offer is the running one and names other platforms only: no update, not a word.
offer same-other-platform "$STACK_DIR/same.marker"
app_start
# Once the client has closed the manifest's connection it holds the whole answer; a line about it
# would follow at once.
for _ in $(seq 1 150); do
  closed=$(stack_order update '{"op":"closed"}' | sed -n 's/.*"ok":\([0-9]*\).*/\1/p')
  [ "${closed:-0}" -ge 1 ] && break
  sleep 0.2
done
stack_order update '{"op":"log"}' | grep -q '"path":"/latest.json"' || fail "same version: the manifest was never asked for"
ui wait "push button" Anmelden
close_and_expect_zero "same version"
[ -z "$(update_lines)" ] || fail "same version for other platforms: $(update_lines)"
[ -z "$(installer_folders)" ] || fail "same version: something was written: $(installer_folders)"
mv "$WINDOW_ART/quorvel.err" "$WINDOW_ART/same-version.err"
echo "same version for other platforms only: no line on standard error"

# A good update offered as CASE with FAULTS: the installer starts with its switches in a private
# folder under ROOT and the program ends by itself with 0. NAME labels the logs; TMPDIR may be
# given for this start.
expect_installed() {  # NAME FAULTS ROOT [TMPDIR]
  local name=$1 faults=$2 root=$3 tmp=${4:-$TMPDIR} marker="$STACK_DIR/$1.marker" rc=0 pid folder
  offer good "$marker" "$faults"
  TMPDIR=$tmp "$QUORVEL_BUILD/quorvel" >"$WINDOW_ART/$name.out" 2>"$WINDOW_ART/$name.err" &
  pid=$!
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    [ -n "$(update_lines "$WINDOW_ART/$name.err")" ] && break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "$name: the program runs on; stderr: $(cat "$WINDOW_ART/$name.err")"
  fi
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "$name: the program ended with $rc after starting the installer; stderr: $(cat "$WINDOW_ART/$name.err")"
  [ -z "$(update_lines "$WINDOW_ART/$name.err")" ] || fail "$name: $(update_lines "$WINDOW_ART/$name.err")"
  for _ in $(seq 1 100); do [ -e "$marker" ] && break; sleep 0.1; done
  [ -e "$marker" ] || fail "$name: the installer did not run"
  [ "$(head -2 "$marker" | tr '\n' ' ')" = "--passive --update " ] || fail "$name: installer arguments: $(cat "$marker")"
  folder=$(installer_folders "$root")
  [ -n "$folder" ] || fail "$name: no installer folder under $root"
  [ "$(stat -c %a "$folder")" = 700 ] && [ "$(stat -c %a "$folder/quorvel-installer")" = 700 ] ||
    fail "$name: installer folder or file is not private: $(stat -c '%a %n' "$folder" "$folder"/*)"
  cp "$marker" "$WINDOW_ART/$name.marker"
  rm -rf "$folder"
}

# 3. A good update: the installer starts with its switches and the program ends by itself with 0.
expect_installed good '[]' "$TMPDIR"
echo "good update: installer started with --passive --update, program ended with exit code 0"

# 4. The same behind the redirects release hosts answer with, for the manifest and the package.
expect_installed redirected '["redirect-manifest","redirect-package"]' "$TMPDIR"
requests=$(stack_order update '{"op":"log"}' | grep -o '"path":"[^"]*"' | wc -l)
[ "$requests" -eq 12 ] || fail "redirected: $requests requests, not 1 + 5 redirects for each of the two"
echo "redirected manifest and package: installed as before"

# 5. A temporary folder that cannot run programs: the installer goes to the program's cache folder.
# As root that is a noexec mount; elsewhere a folder others may write without the sticky bit, which
# is passed over the same way.
unusable="$STACK_DIR/noexec"
mkdir -p "$unusable"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o noexec,nosuid,nodev,mode=0700,size=16m tmpfs "$unusable" 2>/dev/null; then
  trap 'umount "$unusable"' EXIT
  kind="on a noexec mount"
else
  chmod 0777 "$unusable"
  kind="open to others without the sticky bit"
fi
expect_installed cache '[]' "$cache_root" "$unusable"
[ -z "$(installer_folders "$unusable")" ] || fail "cache: the installer was written into the temporary folder $kind"
echo "temporary folder $kind: installed from the cache folder"

# 6. A temporary folder that does not exist: passed over the same way, and not made.
missing="$STACK_DIR/no-such-tmp"
expect_installed missing-tmp '[]' "$cache_root" "$missing"
[ ! -e "$missing" ] || fail "missing temporary folder: it was made"
echo "temporary folder that does not exist: installed from the cache folder"

# 7. A temporary folder that is a regular file: passed over the same way, and left as it was.
not_folder="$STACK_DIR/tmp-is-a-file"
echo "not a folder" >"$not_folder"
expect_installed file-tmp '[]' "$cache_root" "$not_folder"
[ "$(cat "$not_folder")" = "not a folder" ] || fail "temporary folder that is a file: it was changed"
echo "temporary folder that is a regular file: installed from the cache folder"
