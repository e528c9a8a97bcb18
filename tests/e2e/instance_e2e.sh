#!/usr/bin/env bash
# End-to-end test of one copy per user, in the program itself (a test build) under a window manager: with
# the program running, a second start ends with 0 within 2 s (beyond the time its libraries take to load),
# without opening the store or the service's port, and the running program's main window is shown and
# focused, from each state it can be in (behind another window, minimised, hidden, destroyed), whether the
# second start reaches it over the session bus or, without a bus, through the lock beside the store.
# Usage: instance_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program"
openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
e2e_track_pid $!
e2e_start "$out/instance_e2e.stderr" "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main "window.__BREVANE__ !== undefined && document.readyState === 'complete'" true
call main second shell:window.create '{label: "window-1", path: "/", title: "Second", width: 700, height: 500}'
outcome main second 'o[0]' '"ok"'
wait_for window-1 "document.readyState" '"complete"'

no_bus=unix:path=$work/no-bus
handed_over="Brevane is already running: its main window comes forward"

map_state() {  # map_state <label>: IsViewable, IsUnMapped, or gone
  request xid "$1" || { echo gone; return; }
  xwininfo -id "$REPLY_TEXT" | sed -n 's/^ *Map State: //p'
}
active_is() {  # active_is <label>: whether the window manager's active window is this one
  request xid "$1" || return 1
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$REPLY_TEXT" ]
}
wait_map_state() {  # wait_map_state <label> <state>
  for _ in $(seq 1 50); do
    [ "$(map_state "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 is $(map_state "$1"), expected $2"
}

ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# second_start <name> <bus address>: starts the program again and checks that it handed over and ended
# within 2 s. The 2 s are counted beyond the floor measured just before: the dynamic loader loading and
# relocating the same program's libraries and nothing else (on a busy machine that alone takes seconds).
second_start() {
  local name=$1 started floor elapsed code=0
  E2E_STDERR_FILES+=("$work/$name.err")
  started=$(date +%s%N)
  LD_TRACE_LOADED_OBJECTS=1 LD_WARN=yes LD_BIND_NOW=yes "$program" >/dev/null 2>&1 </dev/null 9>&- || true
  floor=$(ms_since "$started")
  started=$(date +%s%N)
  DBUS_SESSION_BUS_ADDRESS=$2 timeout 10 "$program" >"$work/$name.out" 2>"$work/$name.err" </dev/null 9>&- || code=$?
  elapsed=$(ms_since "$started")
  [ "$code" = 0 ] || fail "$name: the second start ended with $code"
  [ "$elapsed" -lt $((floor + 2000)) ] || fail "$name: the second start took $elapsed ms (the loader alone $floor ms)"
  echo "# $name: the second start ended after $elapsed ms (the loader alone $floor ms)"
  grep -qxF "$handed_over" "$work/$name.out" || fail "$name: the second start did not say it handed over: $(cat "$work/$name.out")"
  if grep -q "Database initialized" "$work/$name.out"; then fail "$name: the second start opened the store"; fi
  if grep -q "HTTP server" "$work/$name.out" "$work/$name.err"; then fail "$name: the second start tried the port"; fi
}

# main_forward <name>: the first program's main window is mapped and the active window within 5 s.
main_forward() {
  for _ in $(seq 1 50); do
    [ "$(map_state main)" = IsViewable ] && active_is main && { pass "$1: main shown and focused"; return 0; }
    sleep 0.1
  done
  fail "$1: main is $(map_state main), active: $(active_is main && echo yes || echo no)"
}

# Each state of the main window, then a second start over the session bus and one without a bus.
for bus in "$DBUS_SESSION_BUS_ADDRESS" "$no_bus"; do
  how=$([ "$bus" = "$no_bus" ] && echo "without a bus" || echo "over the bus")

  e2e_focus window-1
  active_is window-1 || fail "window-1 did not take the focus"
  second_start behind "$bus"
  main_forward "behind another window, $how"

  call main minimise shell:window.minimize '{}'
  wait_map_state main IsUnMapped
  second_start minimised "$bus"
  main_forward "minimised, $how"

  request hide main || fail "hide: $REPLY_TEXT"
  wait_map_state main IsUnMapped
  second_start hidden "$bus"
  main_forward "hidden, $how"

  request destroy main || fail "destroy: $REPLY_TEXT"
  request windows
  case "$REPLY_TEXT" in *'"main"'*) fail "main still there: $REPLY_TEXT" ;; esac
  second_start destroyed "$bus"
  wait_for main "document.readyState" '"complete"'
  main_forward "destroyed, $how"
done

# Still one program: it alone listens on the port, and it opened the store once.
listeners=$(awk -v p=":$(printf '%04X' "$E2E_PORT")" 'NR > 1 && $4 == "0A" && substr($2, length($2) - 4) == p { print "socket:[" $10 "]" }' /proc/net/tcp /proc/net/tcp6)
[ "$(wc -l <<<"$listeners")" = 1 ] || fail "listening sockets on the port: $listeners"
for fd in /proc/"$app_pid"/fd/*; do [ "$(readlink "$fd")" = "$listeners" ] && held=1; done
[ "${held:-}" = 1 ] || fail "the first program does not hold the listener"
request windows >/dev/null
opened=$(printf '%s\n' "${stdout_lines[@]}" | grep -c "^Database initialized at" || true)
[ "$opened" = 1 ] || fail "the store was opened $opened times"
pass "one program listens on the port and opened the store once"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
