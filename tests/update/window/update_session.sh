#!/usr/bin/env bash
# The part of scripts/test.d/65-update-window that needs a display.
# Usage: update_session.sh <build folder> <artifacts folder> <work folder>
# The update endpoint takes orders on file descriptor 3 and answers in <work>/update.out.
set -euo pipefail
build="$1"
art="$2"
work="$3"
title="Quorvel 0.0.6"
# The program's temporary folder, where an installer is written; only the program is given it.
tmp="$work/tmp"

fail() { echo "update window: $*" >&2; exit 1; }

next_id=1
# Sends one order to the endpoint and prints the raw text of its answer's "ok".
order() {
  local id=$next_id
  next_id=$((next_id + 1))
  printf '%s\n' "{\"id\":$id,${1#\{}" >&3
  for _ in $(seq 1 100); do
    line=$(grep -F "{\"id\":$id,\"ok\":" "$work/update.out" || true)
    [ -n "$line" ] && { printf '%s\n' "$line" | sed 's/^{"id":[0-9]*,"ok":\(.*\)}$/\1/'; return 0; }
    sleep 0.1
  done
  fail "the endpoint did not answer $1"
}

wait_for_window() {
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# Lines of the update check in a log.
update_lines() { grep -E '^(Updater nicht verfügbar|Update-Prüfung fehlgeschlagen|Update-Installation fehlgeschlagen): ' "$1" || true; }

export QUORVEL_UPDATE_PUBKEY
QUORVEL_UPDATE_PUBKEY=$(order '{"op":"pubkey"}' | tr -d '"')

# 1. A package signed by another key: one line, nothing written, the window runs on and closes with 0.
order "{\"op\":\"case\",\"name\":\"other-key\",\"marker\":\"$work/rejected.marker\"}" >/dev/null
TMPDIR="$tmp" "$build/quorvel" >"$art/rejected.out" 2>"$art/rejected.err" &
pid=$!
id=$(wait_for_window) || fail "no window titled \"$title\" appeared"
expected="Update-Installation fehlgeschlagen: the signature was made with another key (key id mismatch)"
for _ in $(seq 1 150); do [ -n "$(update_lines "$art/rejected.err")" ] && break; sleep 0.2; done
[ "$(update_lines "$art/rejected.err")" = "$expected" ] || fail "rejected package: stderr is $(cat "$art/rejected.err")"
kill -0 "$pid" 2>/dev/null || fail "the program ended after a rejected package"
[ -z "$(ls -A "$tmp")" ] || fail "something was written for a rejected package: $(ls -A "$tmp")"
[ ! -e "$work/rejected.marker" ] || fail "an installer ran for a rejected package"
for _ in $(seq 1 40); do
  import -window "$id" "$art/rejected.png" 2>/dev/null || true
  [ "$(convert "$art/rejected.png" -format %k info: 2>/dev/null || echo 0)" -gt 1 ] && break
  sleep 0.5
done
"$build/tests/desktop/close_window" "$id"
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "closing the window after a rejected package ended the program with $rc"
echo "rejected package: one line, nothing written, window ran on, exit 0 on close"

# 2. A good update: the installer starts with its switches and the program ends by itself with 0.
order "{\"op\":\"case\",\"name\":\"good\",\"marker\":\"$work/good.marker\"}" >/dev/null
TMPDIR="$tmp" "$build/quorvel" >"$art/good.out" 2>"$art/good.err" &
pid=$!
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  fail "the program still runs 60 s after start; stderr: $(cat "$art/good.err")"
fi
rc=0
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc after starting the installer; stderr: $(cat "$art/good.err")"
[ -z "$(update_lines "$art/good.err")" ] || fail "good update: $(update_lines "$art/good.err")"
for _ in $(seq 1 100); do [ -e "$work/good.marker" ] && break; sleep 0.1; done
[ -e "$work/good.marker" ] || fail "the installer did not run"
[ "$(head -2 "$work/good.marker" | tr '\n' ' ')" = "--passive --update " ] || fail "installer arguments: $(cat "$work/good.marker")"
folder=$(ls -d "$tmp"/quorvel-update-*)
[ "$(stat -c %a "$folder")" = 700 ] && [ "$(stat -c %a "$folder/quorvel-installer")" = 700 ] ||
  fail "installer folder or file is not private: $(stat -c '%a %n' "$folder" "$folder"/*)"
cp "$work/good.marker" "$art/good.marker"
echo "good update: installer started with --passive --update, program ended with exit code 0"
