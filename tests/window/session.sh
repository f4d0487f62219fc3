#!/usr/bin/env bash
# Runs a command the way a real-window test needs it: on a virtual display of its own (xvfb-run -a,
# 1280x900, 24 bits, no reset when the last client leaves) with a private session bus
# (dbus-run-session), where the window's accessibility bus starts on demand. Everything the command starts there ends with the session.
#
#   tests/window/session.sh COMMAND [ARGS...]
#
# The session has GNOME Keyring's Secret Service as tests/window/keyring.sh starts it (unlocked
# with the password "quorvel-test"; WINDOW_KEYRING=none for none). With WINDOW_KEYRING=absent the
# bus has no Secret Service at all (it starts only the accessibility bus).
#
# xvfb-run -a can lose a race for a display number to another test starting at the same moment;
# then the command is not run, and the session is tried again on another display.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  shift
  xdpyinfo >/dev/null 2>&1 || exit 75
  exec "$(dirname "$0")/keyring.sh" "$@"
fi
bus=()
if [ "${WINDOW_KEYRING:-}" = absent ]; then
  config=$(mktemp -d)
  trap 'rm -rf "$config"' EXIT
  mkdir "$config/services"
  cp /usr/share/dbus-1/services/org.a11y.Bus.service "$config/services/"
  sed "s#<standard_session_servicedirs */>#<servicedir>$config/services</servicedir>#" \
    /usr/share/dbus-1/session.conf >"$config/session.conf"
  bus=(--config-file="$config/session.conf")
fi
for attempt in 1 2 3; do
  rc=0
  xvfb-run -a -s "-screen 0 1280x900x24 -noreset" \
    dbus-run-session "${bus[@]}" -- "$0" --inside "$@" \
    > >(grep --line-buffered -v 'SpiRegistry daemon is running') \
    2> >(grep --line-buffered -v -e 'Failed to set fd limit' -e 'Activating service name' \
           -e 'Successfully activated service' >&2) || rc=$?
  [ "$rc" -eq 75 ] || break
  echo "session: the virtual display was not usable (attempt $attempt)" >&2
done
exit "$rc"
