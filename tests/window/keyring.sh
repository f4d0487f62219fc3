#!/usr/bin/env bash
# Runs a command beside GNOME Keyring's Secret Service on the current (private) session bus,
# unlocked with the password "quorvel-test" (creating the login keyring first when the data folder
# has none); the daemon's process id is in WINDOW_KEYRING_PID. With WINDOW_KEYRING=none no daemon is
# started: the bus starts one when the program first asks for it, which then prompts to make or
# unlock a keyring.
#
#   dbus-run-session -- tests/window/keyring.sh COMMAND [ARGS...]
set -euo pipefail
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
