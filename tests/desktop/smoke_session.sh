#!/usr/bin/env bash
# The part of the desktop smoke test that needs a display (run by scripts/test.d/50-desktop).
# Usage: smoke_session.sh <build folder> <artifacts folder>
set -euo pipefail
build="$1"
art="$2"
source "$QUORVEL_ROOT/tests/window/app.sh"  # for `ui`, the real-window driver, and the title

fail() { echo "desktop smoke: $*" >&2; exit 1; }

# The window id of the visible window titled exactly $app_title, waiting up to 30 s for it.
wait_for_window() {
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "$app_title_pattern" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# Takes a screenshot of the window until it shows more than one colour (up to 20 s).
screenshot_not_blank() {
  local id="$1" file="$2" colours=0
  for _ in $(seq 1 40); do
    import -window "$id" "$file" 2>/dev/null || true
    colours=$(convert "$file" -format %k info: 2>/dev/null || echo 0)
    [ "$colours" -gt 1 ] && return 0
    sleep 0.5
  done
  fail "the window stays blank ($colours colour), see $file"
}

# Closes the window like its close button and checks that the program ends with 0.
close_and_expect_0() {
  local id="$1" pid="$2" name="$3"
  "$build/tests/desktop/close_window" "$id"
  local rc=0
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "$name ended with $rc after its window was closed, not 0"
}

# 1. The window program: its window, its title, its size, a rendered page, exit 0 on close. It is
# started in German, whose login card is read below, whatever the machine's locale.
LANGUAGE=de_DE "$build/quorvel" >"$art/quorvel.out" 2>"$art/quorvel.err" &
pid=$!
id=$(wait_for_window) || fail "no window titled \"$app_title\" appeared"
xprop -id "$id" WM_NAME | grep -qF "= \"$app_title\"" || fail "title is $(xprop -id "$id" WM_NAME)"
geometry=$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "1060x760" ] || fail "window is $geometry, not 1060x760"
xprop -id "$id" WM_NORMAL_HINTS | grep -q "minimum size: 420 by 560" || fail "minimum size is not 420 x 560"
# The page's script draws the login card: its fields and button are drawn in the window.
export QUORVEL_UI_PID=$pid
ui wait entry Benutzer || fail "the login card is not drawn"
ui wait "password text" Passwort || fail "the login card is not drawn"
ui wait "push button" Anmelden || fail "the login card is not drawn"
ui screenshot "$art/quorvel.png"
close_and_expect_0 "$id" "$pid" quorvel
echo "quorvel: window \"$app_title\" at $geometry, login card drawn, exit 0 on close"

# 2. The test host with the test page: calls, events, policy; twice, to see local storage kept.
check_report() {
  node - "$1" "$2" <<'JS'
const fs = require("node:fs");
const assert = require("node:assert");
const [file, run] = process.argv.slice(2);
const text = fs.readFileSync(file, "utf8");
const report = JSON.parse(text.slice(text.indexOf("SMOKE-REPORT ") + 13).split("\n")[0]);
const expected = {
  page_object: "object",
  reloaded_while_pending: "yes",
  language: "ro-RO",
  stored_before: run === "1" ? null : "kept",
  current_user: { value: null },
  unknown: { rejected: "Command no_such_command not found" },
  nul_in_name: { rejected: "Command current_user\u0000x not found" },
  acl: { rejected: "Command plugin:window|set_title not allowed by ACL" },
  echo: { value: { list: [1, -2, 1.5, "ü\"\n", null, true], nested: { k: { deep: [] } } } },
  bytes: { value: { bytes: 3 } },
  unclonable_rejects_with_text: true,
  event: { event: "smoke:ping", payload: "from a worker \u2713 </script>\"'\u2028${x}" },
  listeners: { kept: 2, dropped: 1 },
  unhashed_ran: false,
  answers: {
    rejected_object: { rejected: { code: 7, text: "nein \u2028" } },
    not_json: { rejected: "the command answered with invalid JSON" },
    trailing: { rejected: "the command answered with invalid JSON" },
    not_utf8: { rejected: "the command answered with invalid JSON" },
  },
  long_answer_equal: true,
  raw: '{"ok":false,"value":"Command current_user not allowed by ACL"}',
  location: "quorvel://localhost/index.html",
};
let failed = false;
for (const [key, want] of Object.entries(expected)) {
  try {
    assert.deepStrictEqual(report[key], want);
  } catch {
    console.error(`desktop smoke: ${key}: got ${JSON.stringify(report[key])}, expected ${JSON.stringify(want)}`);
    failed = true;
  }
}
if ("error" in report) {
  console.error(`desktop smoke: the page failed: ${report.error}`);
  failed = true;
}
process.exit(failed ? 1 : 0);
JS
}

for run in 1 2; do
  out="$art/smoke-host-$run.out"
  LANGUAGE=ro_RO "$build/tests/desktop/desktop_smoke_host" >"$out" 2>"$art/smoke-host-$run.err" &
  pid=$!
  id=$(wait_for_window) || fail "the test host shows no window"
  for _ in $(seq 1 150); do grep -q "^SMOKE-REPORT " "$out" && break; sleep 0.2; done
  grep -q "^SMOKE-REPORT " "$out" || fail "the test page sent no report"
  screenshot_not_blank "$id" "$art/smoke-host-$run.png"
  close_and_expect_0 "$id" "$pid" "the test host"
  check_report "$out" "$run" || fail "the test page's report differs (run $run), see $out"
  echo "test page, run $run: invoke, refusals, event from a worker, hash-less script blocked, storage kept, late answers after a reload and a close"
done
