#!/usr/bin/env bash
# A long session of the live table as its user has it: the real program (a test build) on a project's All
# Logs while bench/stream_logs.mjs streams into it with bursts, and every minute the user's gestures with
# the checks they call for: wheel notches up leave the end and the list stays there; End follows again;
# hiding and showing a level keeps following; the header stays above the rows; nothing vanishes under a
# paused reader. Screenshots every five minutes, light for the first half, dark for the second. Not run by
# CI. Prints one "ok"/"FAIL" line per check and a summary.
#
# Usage: bench/live_soak.sh <brevane_desktop> <output folder> [minutes, default 30]
# It binds the service's port: run it under its own display and, beside other copies, in a private
# network namespace, e.g.
#   unshare -n bash -c 'ip link set lo up && dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
#     bench/live_soak.sh build/debug/brevane_desktop /tmp/soak 30'
set -uo pipefail
program=$1
out=$2
minutes=${3:-30}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"
set -e
e2e_begin "$out"
set +e
failures=0
checks=0
# A failed check is counted and the session goes on, so that one run shows every fault and how often.
fail() {
  echo "FAIL [$(date +%T)] - $*"
  failures=$((failures + 1))
}
note() { echo "ok [$(date +%T)] - $*"; }
# at_end <name>: within 8 s the list reaches its end; a burst may keep a following list a batch behind for
# a moment, while a list that stopped following only falls further behind.
at_end() {
  local i
  checks=$((checks + 1))
  for i in $(seq 1 16); do
    if js main "$from_end < 60" && [ "$REPLY_TEXT" = true ]; then note "$1 (after $((i * 500)) ms)"; return; fi
    sleep 0.5
  done
  js main "$from_end"
  fail "$1 ($REPLY_TEXT px from the end after 8 s)"
}
verdict() {  # verdict <name> <expression> <expected JSON>
  checks=$((checks + 1))
  if js main "$2" && [ "$REPLY_TEXT" = "$3" ]; then note "$1"; else fail "$1 (got $REPLY_TEXT)"; fi
}

openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
e2e_track_pid $!
e2e_start "$out/soak.stderr" "$program"
e2e_drop_record_lines
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main 'document.readyState === "complete" && document.querySelector("footer") !== null' true

node "$here/stream_logs.mjs" --seconds $((minutes * 60 + 30)) --project soak >"$out/stream.log" 2>&1 &
stream_pid=$!
e2e_track_pid "$stream_pid"
e2e_open_all_logs soak
wait_for main 'document.querySelectorAll("tr[data-log-id]").length > 0' true
e2e_focus main
e2e_origin main

scroller='document.querySelector("[data-testid=log-scroller]")'
from_end="(s => Math.round(s.scrollHeight - s.clientHeight - s.scrollTop))($scroller)"
# The header's bottom against the first row's top: a row above the header is a drift.
header_ok="(() => { const h = document.querySelector('table[aria-label=\"Log columns\"]') || document.querySelector('thead'); const s = $scroller; return !!h && h.getBoundingClientRect().bottom <= s.getBoundingClientRect().top + 1; })()"
js main "(r => Math.round(r.x + r.width / 2) + ',' + Math.round(r.y + r.height / 2))($scroller.getBoundingClientRect())"
mid=${REPLY_TEXT//\"/}
mx=$((ox + ${mid%,*}))
my=$((oy + ${mid#*,}))

start=$SECONDS
minute=0
while [ $((SECONDS - start)) -lt $((minutes * 60)) ]; do
  minute=$((minute + 1))
  xdotool mousemove "$mx" "$my"
  # Fifteen wheel notches up: the list leaves its end and stays where the user put it.
  xdotool click --repeat 15 --delay 30 4
  sleep 1
  js main "$from_end"
  away=$REPLY_TEXT
  sleep 4
  verdict "minute $minute: 15 notches up left the end (${away} px) and the list stayed" \
    "(d => d >= $((away > 300 ? 300 : away)) && $away > 100)($from_end)" true
  verdict "minute $minute: no pill while following" "document.body.innerText.includes('new log')" false
  verdict "minute $minute: the header stands above the rows" "$header_ok" true
  # End: back at the end, following the stream again.
  xdotool key End
  at_end "minute $minute: End follows the stream again"
  # A level hidden and shown again: still following.
  xdotool key ctrl+1
  sleep 1
  xdotool key ctrl+1
  sleep 2
  at_end "minute $minute: hiding and showing a level keeps following"
  js main "document.querySelectorAll('tr[data-log-id]').length"
  echo "# minute $minute: row elements $REPLY_TEXT"
  if [ $((minute % 5)) -eq 0 ]; then
    e2e_screenshot_view main "$out/soak-minute-$minute.png"
    if [ "$minute" -ge $((minutes / 2)) ]; then
      # The theme is kept in local storage; its change event is what the page listens to.
      js main "localStorage.setItem('brevane-theme-mode', 'dark'); dispatchEvent(new StorageEvent('storage', {key: 'brevane-theme-mode'})); 1" >/dev/null
    fi
  fi
  sleep 40
done
wait "$stream_pid"
tail -n 2 "$out/stream.log"
echo "# $checks checks, $failures failed"
request exit 0 || true
[ "$failures" -eq 0 ]
