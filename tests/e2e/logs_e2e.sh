#!/usr/bin/env bash
# End-to-end test of the log view in the program itself (a test build), under a window manager: a batch
# posted to /logs shows in the open filter's table; the row menu's "Copy as JSON" puts the row on the
# clipboard, which Ctrl+C with rows but no text selected leaves alone; deleting the selection removes the
# rows from the store; the main window keeps its smallest size; screenshots light and dark. Prints the time
# from a POST /logs answer to its row in the table.
# Usage: logs_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program: the batches would not reach ours"
openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
e2e_track_pid $!
e2e_start "$out/logs_e2e.stderr" "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main 'document.readyState === "complete" && document.querySelector("footer") !== null' true

post() {  # post <JSON body>
  local status
  status=$(curl -sS -o /dev/null -w '%{http_code}' -H 'content-type: application/json' --data-binary "$1" \
    "http://127.0.0.1:$E2E_PORT/logs")
  [ "$status" = 200 ] || fail "POST /logs answered $status"
}
rows='[...document.querySelectorAll("tr[data-log-id]")]'

# A project with 40 logs, then its "All Logs" filter opened.
logs=$(for i in $(seq 1 40); do
  printf '{"bucket":"api","level":"%s","message":"row %d","timestamp":%d,"tags":{"env":"prod"},"context":{"n":%d,"ü":"ß"}},' \
    "$([ $((i % 3)) = 0 ] && echo error || echo info)" "$i" $((1714566605000 + i)) "$i"
done)
post "{\"projectId\":\"shop\",\"logs\":[${logs%,}]}"
e2e_open_all_logs shop
wait_for main "$rows.length > 0 && $rows.at(-1).innerText.includes('row 40')" true
pass "the filter page shows the stored rows, newest at the bottom"

# Live: a posted batch appears at the bottom of the open table.
post '{"projectId":"shop","logs":[{"bucket":"api","level":"warn","message":"fresh row","timestamp":1714566606000}]}'
wait_for main "$rows.at(-1).innerText.includes('fresh row')" true
pass "a batch posted to /logs appears in the open filter's table"

# From a POST answer to the row in the table: the page notes when each row appears.
js main "window.__seen = {}; new MutationObserver(() => { for (const tr of document.querySelectorAll('tr[data-log-id]')) { const m = /lat-(\\d+)/.exec(tr.innerText); if (m && !(m[1] in window.__seen)) window.__seen[m[1]] = Date.now(); } }).observe(document.querySelector('[data-testid=log-scroller]'), {subtree: true, childList: true, characterData: true}); 1" >/dev/null
answered=()
for i in $(seq 1 20); do
  post "{\"projectId\":\"shop\",\"logs\":[{\"bucket\":\"api\",\"level\":\"info\",\"message\":\"lat-$i\",\"timestamp\":$((1714566607000 + i))}]}"
  answered+=("$(date +%s%3N)")
  sleep 0.2
done
wait_for main "Object.keys(window.__seen).length" 20
js main "JSON.stringify(window.__seen)"
# Sorted latencies, one a line: the time each row showed less the time its POST was answered.
latencies=$(node -e '
  const seen = JSON.parse(JSON.parse(process.argv[1]));
  const answered = process.argv.slice(2).map(Number);
  console.log(answered.map((t, i) => seen[i + 1] - t).sort((a, b) => a - b).join("\n"));
' "$REPLY_TEXT" "${answered[@]}")
p50=$(echo "$latencies" | sed -n 10p)
p95=$(echo "$latencies" | sed -n 19p)
echo "# POST /logs answer to row in the table, 20 posts: p50 ${p50} ms, p95 ${p95} ms, max $(echo "$latencies" | tail -n 1) ms"
[ "$p95" -le 1000 ] || fail "rows took too long to show: p95 ${p95} ms"

# at_row <message>: rx, ry, the middle of the message cell of that row in the view, once it is scrolled to
# the middle of the table (clear of the fixed header).
at_row() {
  js main "(() => { const tr = [...document.querySelectorAll('tr[data-log-id]')].find(t => t.innerText.includes('$1')); tr.scrollIntoView({block: 'center'}); return 1; })()" >/dev/null
  sleep 0.5
  js main "(() => { const r = [...document.querySelectorAll('tr[data-log-id]')].find(t => t.innerText.includes('$1')).querySelector('td:nth-child(5)').getBoundingClientRect(); return Math.round(r.x + 20) + ',' + Math.round(r.y + r.height / 2); })()"
  IFS=, read -r rx ry <<<"${REPLY_TEXT//\"/}"
}

# The row menu through the native menu: "Copy as JSON" puts the row's JSON on the clipboard.
e2e_focus main
e2e_origin main
at_row 'row 39'
e2e_right_click $((ox + rx)) $((oy + ry))
import -window root "$out/logs-row-menu.png"
xdotool key --clearmodifiers Down Return
call main row get_logs '{params: {projectId: "shop", limit: 100}}'
outcome main row "o[0]" '"ok"'
js main "JSON.stringify(window.__e2e.out.row[1].find(l => l.message === 'row 39'), null, 2)"
expected=$REPLY_TEXT
for _ in $(seq 1 50); do
  clip=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$clip" ] && break
  sleep 0.1
done
node -e 'process.exit(JSON.parse(process.argv[2]) === process.argv[1] ? 0 : 1)' "$clip" "$expected" ||
  fail "clipboard after Copy as JSON: $clip, expected $expected"
pass "Copy as JSON from the native row menu puts the row's JSON on the clipboard"

# With rows selected and no text selected, Ctrl+C leaves the clipboard as it was (WebKit's copy command
# would replace it with an empty entry); rows are copied with Ctrl+Shift+C.
for row in 'row 35' 'row 36'; do
  js main "(() => { const r = [...document.querySelectorAll('tr[data-log-id]')].find(t => t.innerText.includes('$row')).querySelector('input[type=checkbox]').getBoundingClientRect(); return Math.round(r.x + r.width / 2) + ',' + Math.round(r.y + r.height / 2); })()"
  IFS=, read -r bx by <<<"${REPLY_TEXT//\"/}"
  if [ "$row" = 'row 35' ]; then xdotool mousemove $((ox + bx)) $((oy + by)) click 1; else xdotool mousemove $((ox + bx)) $((oy + by)) keydown shift click 1 keyup shift; fi
  sleep 0.3
done
check "two rows selected by clicks, no text" main "document.querySelectorAll('tr[data-selected]').length + ' ' + (getSelection().toString() === '')" '"2 true"'
xdotool key --clearmodifiers ctrl+c
sleep 0.5
after=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$after" = "$clip" ] || fail "Ctrl+C with no text selected changed the clipboard to: [$after]"
pass "Ctrl+C with rows selected and no text selected leaves the clipboard as it was"

# Delete of a selection of two rows removes them from the store.
call main before get_log_count '{params: {projectId: "shop"}}'
outcome main before "o[0]" '"ok"'
js main "window.__e2e.out.before[1]"
before=$REPLY_TEXT
pick='(m) => [...document.querySelectorAll("tr[data-log-id]")].find(t => t.innerText.includes(m)).querySelector("input[type=checkbox]")'
js main "(() => { const box = $pick; box('row 37').click(); box('row 38').dispatchEvent(new MouseEvent('click', {bubbles: true, shiftKey: true})); return document.querySelectorAll('tr[data-selected]').length; })()"
[ "$REPLY_TEXT" = 2 ] || fail "two rows selected: got $REPLY_TEXT"
at_row 'row 38'
e2e_right_click $((ox + rx)) $((oy + ry))
import -window root "$out/logs-selection-menu.png"
# The last entry of the selection menu is "Delete 2 selected logs".
xdotool key --clearmodifiers Up Return
wait_for main "$rows.some(t => /row 3[78]\\b/.test(t.innerText))" false
call main after get_log_count '{params: {projectId: "shop"}}'
outcome main after "o[1]" "$((before - 2))"
check "the selection is cleared" main "document.querySelectorAll('tr[data-selected]').length" 0
pass "Delete removes the selected rows from the store and the table"

# Screenshots, light and dark.
e2e_screenshot main "$out/logs-light.png"
pass "screenshot saved to $out/logs-light.png"
# The storage event tells other windows of a change; this window is told as they would be.
js main "localStorage.setItem('brevane-theme-mode', 'dark'); dispatchEvent(new StorageEvent('storage', {key: 'brevane-theme-mode', newValue: 'dark'})); 1" >/dev/null
wait_for main "getComputedStyle(document.body).backgroundColor" '"rgb(23, 23, 23)"'
e2e_screenshot main "$out/logs-dark.png"
pass "screenshot saved to $out/logs-dark.png"

# Under the window manager the main window keeps its smallest size, 800 by 600, whatever it is asked.
request xid main || fail "xid main: $REPLY_TEXT"
xdotool windowsize --sync "$REPLY_TEXT" 300 200 || true
sleep 0.5
check "smallest main window" main "window.outerWidth >= 800 && window.outerHeight >= 600 ? 'ok' : window.outerWidth + 'x' + window.outerHeight" '"ok"'
pass "the main window is not made smaller than 800x600"

e2e_stop
pass "the program exits cleanly"
