#!/usr/bin/env bash
# Runs a command the way a real-window test needs it: on a virtual display of its own (xvfb-run -a,
# 1280x900, 24 bits, no reset when the last client leaves) with a private session bus
# (dbus-run-session), where the window's accessibility bus starts on demand. Everything the command starts there ends with the session.
#
#   tests/window/session.sh COMMAND [ARGS...]
#
# The session has GNOME Keyring's Secret Service as tests/window/keyring.sh starts it (unlocked
# with the password "quorvel-test"; WINDOW_KEYRING=none for none).
#
# xvfb-run -a can lose a race for a display number to another test starting at the same moment;
# then the command is not run, and the session is tried again on another display.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  shift
  xdpyinfo >/dev/null 2>&1 || exit 75
  exec "$(dirname "$0")/keyring.sh" "$@"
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
