#!/usr/bin/env bash
# Runs a command the way a real-window test needs it: on a virtual display of its own (xvfb-run -a,
# 1280x900, 24 bits, no reset when the last client leaves) with a private session bus
# (dbus-run-session), where the window's accessibility bus starts on demand. Everything the command starts there ends with the session.
#
#   tests/window/session.sh COMMAND [ARGS...]
#
# The session has GNOME Keyring's Secret Service, unlocked with the password "quorvel-test"
# (creating the login keyring first if the data folder has none), its process id in
# WINDOW_KEYRING_PID. With WINDOW_KEYRING=none no keyring daemon is started: the bus starts one
# when the program first asks for it, which then prompts to make or unlock a keyring.
#
# xvfb-run -a can lose a race for a display number to another test starting at the same moment;
# then the command is not run, and the session is tried again on another display.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  shift
  xdpyinfo >/dev/null 2>&1 || exit 75
  # The keyring keeps its keyrings and its control socket in these.
  mkdir -p "${XDG_DATA_HOME:-$HOME/.local/share}" "${XDG_CACHE_HOME:-$HOME/.cache}"
  if [ "${WINDOW_KEYRING:-unlocked}" = unlocked ]; then
    printf 'quorvel-test' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
    export WINDOW_KEYRING_PID=$!
    # Calls before it owns the name would make the bus start a second, locked daemon.
    for _ in $(seq 100); do
      gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true && break
      sleep 0.05
    done
  fi
  exec "$@"
fi
for attempt in 1 2 3; do
  rc=0
  xvfb-run -a -s "-screen 0 1280x900x24 -noreset" \
    dbus-run-session -- "$0" --inside "$@" \
    > >(grep --line-buffered -v 'SpiRegistry daemon is running') \
    2> >(grep --line-buffered -v -e 'Failed to set fd limit' -e 'Activating service name' \
           -e 'Successfully activated service' >&2) || rc=$?
  [ "$rc" -eq 75 ] || exit "$rc"
  echo "session: the virtual display was not usable (attempt $attempt)" >&2
done
exit 75
