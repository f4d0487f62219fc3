# The simulated services for real-window tests: a fresh test PKI, every peer of STACK_PEERS on an
# ephemeral loopback port, and the application's settings exported for them (the update endpoint's
# signing key included), in a throw-away HOME.
#
#   source "$QUORVEL_ROOT/tests/window/stack.sh"
#   stack_up [LOGS]                           # starts the peers, exports the settings and folders;
#                                             # the peers' stderr goes to LOGS/NAME.err when given
#   stack_order accounting '{"op":"log"}'     # one order on a peer's stdin; prints its answer line
#   tests/window/session.sh FLOW              # the flow inherits the settings (and can source this
#                                             # file again for stack_order)
#
# STACK_PKI names a folder where the PKI is kept between runs (made again when missing or close to
# its end); STACK_HOME a folder for the application's configuration, data and cache folders, kept
# too, with HOME left as it is. Without them both live in the throw-away folder, HOME included.
#
# stack_up sets an EXIT trap that stops every peer and removes the folder; a caller that needs a
# trap of its own calls stack_down from it. A peer's answers are in $STACK_DIR/NAME.out. A peer speaks like those in tests/peers: its first stdout line
# is {"listening":PORT}, it takes orders {"id":N,...} on stdin and ends when stdin closes.

# One line a peer: name | command from the repository root | settings for the application.
# {pki} is the test PKI folder, {port} the peer's port.
STACK_HOLDERS=() STACK_PIDS=()
STACK_PEERS=(
  "identity | node tests/peers/identity/server.mjs --pki {pki} | QUORVEL_MIRAVEX_URL=https://miravex.test QUORVEL_MIRAVEX_ADDR=127.0.0.1 QUORVEL_MIRAVEX_PORT={port}"
  "accounting | node tests/peers/accounting/main.mjs --pki {pki} --account anna:Geheim-123 | QUORVEL_SOLVARIN_URL=https://127.0.0.1:{port}"
  "update | node tests/peers/update/server.mjs --pki {pki} --case no-update | QUORVEL_UPDATE_URL=https://127.0.0.1:{port}/latest.json"
)

stack_up() {
  STACK_DIR=$(mktemp -d)
  export STACK_DIR
  trap stack_down EXIT
  local logs=${1:-$STACK_DIR} pki=${STACK_PKI:-$STACK_DIR/pki} line name command settings port
  mkdir -p "$logs"
  if ! openssl x509 -checkend 86400 -noout -in "$pki/server.pem" >/dev/null 2>&1; then
    rm -rf "$pki"
    "${QUORVEL_ROOT:?}/tests/peers/tls/make-test-pki.sh" "$pki" || return 1
  fi
  for line in "${STACK_PEERS[@]}"; do
    IFS='|' read -r name command settings <<<"$line"
    name=$(echo $name)
    command=${command//\{pki\}/$pki}
    mkfifo "$STACK_DIR/$name.in"
    (cd "$QUORVEL_ROOT" && exec $command) <"$STACK_DIR/$name.in" >"$STACK_DIR/$name.out" 2>"$logs/$name.err" &
    STACK_PIDS+=("$!")
    # The pipe is held open by a process of its own until stack_down ends it (an open descriptor
    # in this shell would be inherited by everything the tests start, and outlive them).
    sleep infinity >"$STACK_DIR/$name.in" &
    STACK_HOLDERS+=("$!")
    port=$(stack_port "$name") || { echo "stack: $name did not start: $(cat "$logs/$name.err")" >&2; return 1; }
    settings=${settings//\{port\}/$port}
    settings=${settings//\{pki\}/$pki}
    export $settings
  done
  export QUORVEL_APP_KEY=qvTestAppKey0123456789-_abcdefghijklmnopqrs QUORVEL_EXTRA_CA="$pki/ca.pem"
  # The update endpoint signs its packages with a key made for this run: the app is given it, so
  # that its update check at start runs for real.
  if [ -p "$STACK_DIR/update.in" ]; then
    QUORVEL_UPDATE_PUBKEY=$(stack_order update '{"op":"pubkey"}' | sed -n 's/.*"ok":"\([^"]*\)".*/\1/p')
    [ -n "$QUORVEL_UPDATE_PUBKEY" ] || { echo "stack: the update endpoint gave no key" >&2; return 1; }
    export QUORVEL_UPDATE_PUBKEY
  fi
  # No Orbentis peer yet: a loopback port nothing answers on.
  export QUORVEL_ORBENTIS_URL=${QUORVEL_ORBENTIS_URL:-https://127.0.0.1:9}
  local home=${STACK_HOME:-$STACK_DIR/home}
  [ -n "${STACK_HOME:-}" ] || export HOME="$home"
  export XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
}

# The port a peer printed first (waits up to 10 s for it).
stack_port() {
  local p
  for _ in $(seq 1 200); do
    p=$(head -1 "$STACK_DIR/$1.out" 2>/dev/null | sed -n 's/.*"listening":\([0-9]*\).*/\1/p')
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.05
  done
  return 1
}

# Sends one order (a JSON object without "id") to a peer and prints the answer line (up to 10 s).
stack_order() {
  local name="$1" order="$2" id answer
  id=$(( $(date +%s%N) % 1000000000000 ))  # exact as a JSON number
  printf '%s\n' "{\"id\":$id,${order#\{}" >"$STACK_DIR/$name.in"
  for _ in $(seq 1 200); do
    answer=$(grep -m1 "^{\"id\":$id," "$STACK_DIR/$name.out" || true)
    [ -n "$answer" ] && { printf '%s\n' "$answer"; return 0; }
    sleep 0.05
  done
  echo "stack: $name did not answer $order" >&2
  return 1
}

stack_down() {
  local pid
  for pid in "${STACK_HOLDERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${STACK_HOLDERS[@]}" "${STACK_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  STACK_HOLDERS=() STACK_PIDS=()
  # The window's helper processes may still be writing their caches for a moment.
  if [ -n "${STACK_DIR:-}" ]; then
    for _ in $(seq 1 50); do rm -rf "$STACK_DIR" 2>/dev/null && break; sleep 0.1; done
  fi
  STACK_DIR=""
  return 0
}
