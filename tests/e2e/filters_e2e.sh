#!/usr/bin/env bash
# End-to-end test of filter editing and log export in the program itself (a test build): a filter is
# edited on its page and saved, and after a restart it still shows and applies the saved criteria; the
# export dialog writes the loaded logs through the real GTK save dialog (driven with xdotool) to the path
# chosen there, byte for byte, and write_file refuses any other path; a word typed into the search field
# and saved at once with Ctrl+S is stored whole. Screenshots in light and dark.
# Usage: filters_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"
mkdir -p "$work/exports"

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program: the batch would not reach ours"
start() {
  e2e_start "$out/filters_e2e.stderr" "$program"
  wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
  wait_for main 'document.readyState === "complete" && document.querySelector("footer") !== null' true
}
start

status=$(curl -sS -o /dev/null -w '%{http_code}' -H 'content-type: application/json' --data-binary @- \
  "http://127.0.0.1:$E2E_PORT/logs" <<'EOF'
{"projectId":"shop","logs":[
 {"bucket":"api","level":"info","message":"started","timestamp":1714566605042},
 {"bucket":"api","level":"error","message":"disk \"full\", retry","timestamp":1714566605043,
  "tags":{"env":"prod"},"context":{"a":[1,2]},"userId":"u1"},
 {"bucket":"api","level":"warn","message":"line1\rline2","timestamp":1714566605044}]}
EOF
)
[ "$status" = 200 ] || fail "POST /logs answered $status"

# A saved filter of the project, opened on its page.
call main created create_filter "{projectId: 'shop', filterType: 'filter', name: 'Problems'}"
outcome main created "o[0]" '"ok"'
js main "window.__e2e.out.created[1].id" || fail "filter id: $REPLY_TEXT"
filter_id=$(echo "$REPLY_TEXT" | tr -d '"')
js main "location.href = '/project/shop/$filter_id'; 1" >/dev/null
bar='document.querySelector("[role=toolbar][aria-label=Filter]")'
count="($bar ? $bar.innerText.match(/([0-9,]+) logs/)?.[1] ?? null : null)"
wait_for main "$count" '"3"'
pass "the filter page shows the project's three logs"

# Edit: the info level off. Save writes it; the save button is disabled again.
save_button='document.querySelector("button[aria-label=\"Save filter\"]")'
js main "document.querySelector('[data-level=info]').click(); 1" >/dev/null
wait_for main "$save_button.disabled" false
wait_for main "$count" '"2"'
js main "$save_button.click(); 1" >/dev/null
wait_for main "$save_button.disabled" true
call main saved get_filters "{projectId: 'shop'}"
outcome main saved "JSON.stringify(o[1].find(f => f.id === '$filter_id').filterConfig)" \
  '"{\"tags\":{\"log_level\":[\"debug\",\"warn\",\"error\",\"fatal\"]}}"'

# Restart: the last route comes back with the saved criteria applied.
e2e_stop 0
start
info_pressed='document.querySelector("[data-level=info]")?.getAttribute("aria-pressed") ?? null'
wait_for main "location.pathname" "\"/project/shop/$filter_id\""
wait_for main "$info_pressed" '"false"'
wait_for main "$count" '"2"'
wait_for main "[...document.querySelectorAll('[data-log-id]')].map(e => e.dataset.logId).join(',')" '"2,3"'
pass "after a restart the saved criteria are shown and applied"

e2e_screenshot main "$out/filters-page-light.png"
pass "screenshot saved to $out/filters-page-light.png"

# Export through the menu accelerator and the real save dialog.
e2e_focus main
xdotool key --clearmodifiers ctrl+e
dialog_el='document.querySelector("[role=dialog][aria-labelledby=export-logs-title]")'
wait_for main "$dialog_el !== null" true
check "export scopes" main "$dialog_el.innerText.includes('All loaded logs (2)') && $dialog_el.innerText.includes('Selected logs (0)')" true
js main "[...$dialog_el.querySelectorAll('input[type=radio]')].find(r => r.value === 'csv').click(); 1" >/dev/null
e2e_screenshot main "$out/filters-export-light.png"
js main "[...$dialog_el.querySelectorAll('button')].find(b => b.textContent === 'Export').click(); 1" >/dev/null
save=$(xdotool search --sync --onlyvisible --name '^Save File$' | head -n 1)
xdotool windowfocus --sync "$save"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 15 "$work/exports/problems.csv"
sleep 0.3
xdotool key Return
wait_for main "$dialog_el === null" true
expected=$(printf '%s\n%s\n%s' \
  'id,timestamp,level,bucket,projectId,message,tags,context,userId,sessionId,env,appName,appVersion' \
  '2,1714566605043,error,api,shop,"disk ""full"", retry","{""env"":""prod""}","{""a"":[1,2]}",u1,,,,' \
  "3,1714566605044,warn,api,shop,\"line1"$'\r'"line2\",,,,,,,")
printf '%s' "$expected" >"$work/expected.csv"
cmp "$work/exports/problems.csv" "$work/expected.csv" || {
  od -c "$work/exports/problems.csv" | head -20 >&2
  fail "the exported file differs from the expected bytes"
}
pass "the export wrote the loaded logs byte for byte to the path chosen in the save dialog"
[ -z "$(find "$work/exports" -name '.brevane-*')" ] || fail "a temporary file was left beside the export"

call main other write_file "{path: '$work/exports/other.csv', content: 'x'}"
outcome main other "JSON.stringify(o)" \
  '"[\"err\",\"string\",\"write_file refused: the path was not chosen in a save dialog of this window\"]"'
[ ! -e "$work/exports/other.csv" ] || fail "a path not chosen in the dialog was written"

# The stored mode reaches the other windows through storage events; this window reads it when it loads.
js main "localStorage.setItem('brevane-theme-mode', 'dark'); location.reload(); 1" >/dev/null
wait_for main "getComputedStyle(document.body).backgroundColor" '"rgb(23, 23, 23)"'
wait_for main "document.querySelector('button[aria-label^=\"Tag filters\"]') !== null" true
e2e_screenshot main "$out/filters-page-dark.png"
js main "document.querySelector('button[aria-label^=\"Tag filters\"]').click(); 1" >/dev/null
wait_for main "document.querySelector('[role=dialog][aria-label=Filters]') !== null" true
e2e_screenshot main "$out/filters-drawer-dark.png"
pass "screenshots saved to $out"

# A word typed and saved at once with Ctrl+S (the menu bar's accelerator): every key is stored.
search_field='document.querySelector("input[aria-label=\"Search logs\"]")'
js main "document.querySelector('button[aria-label=\"Close filters\"]').click(); 1" >/dev/null ||
  fail "closing the drawer: $REPLY_TEXT"
wait_for main "document.querySelector('[role=dialog][aria-label=Filters]') === null" true
e2e_focus main
wait_for main "$search_field.focus(), document.activeElement === $search_field" true
xdotool type --delay 1 quartz
xdotool key --clearmodifiers ctrl+s
wait_for main "$search_field.value" '"quartz"'
wait_for main "$save_button.disabled" true
call main typed get_filters "{projectId: 'shop'}"
outcome main typed "o[1].find(f => f.id === '$filter_id').filterConfig?.messageSearch ?? null" '"quartz"'
sleep 1
check "Save stays off once every key is saved" main "$save_button.disabled" true
pass "a word typed and saved at once is stored whole"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
pass "filters end to end"
