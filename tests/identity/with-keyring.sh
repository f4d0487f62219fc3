#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked GNOME Keyring in a throw-away
# HOME, so that tests use a real Secret Service and never touch the user's own keyring.
#
#   with-keyring.sh [--no-keyring] COMMAND [ARGS...]
#
# --no-keyring: the daemon has no keyring at all, so storing an item first needs a keyring made,
# which the daemon asks the user for in a prompt (and no prompt can be shown here).
#
# The daemon unlocks (creating it first) the login keyring with the password on its stdin. It
# does not fail when unlocking fails, so the suites check that storing an item works before
# anything else.
set -euo pipefail
if [ -z "${QUORVEL_KEYRING_SESSION:-}" ]; then
  export QUORVEL_KEYRING_SESSION=1
  exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

home=$(mktemp -d)
keyring_pid=""
cleanup() {
  if [ -n "$keyring_pid" ]; then kill "$keyring_pid" 2>/dev/null || true; wait "$keyring_pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY  # no prompt can ever be shown

if [ "${1:-}" = "--no-keyring" ]; then
  shift
  gnome-keyring-daemon --foreground --components=secrets </dev/null >/dev/null &
else
  printf 'quorvel-test' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
fi
keyring_pid=$!

# Wait until it owns the service name: an earlier call would make the bus start a second,
# locked daemon of its own.
for _ in $(seq 100); do
  if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true; then
    break
  fi
  sleep 0.05
done
"$@"
