#!/usr/bin/env bash
# End-to-end test of the detail views in the program itself (a test build), under a window manager: the
# welcome page, the overview of a project made by a posted batch, and the inspector window of that log,
# opened from the log table's row menu at its size and title, copying from its context tree, and only
# focused when it is asked for again. Screenshots in light and dark go to the output folder.
# Usage: detail_e2e.sh <brevane_desktop> <web build folder> <output folder>
set -euo pipefail
program=$1
dist=$2
out=$3
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"
[ -f "$dist/index.html" ] || fail "no web build in $dist"

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program: the batch would not reach ours"
command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"
openbox >"$work/openbox.log" 2>&1 &
e2e_track_pid $!
# A fixed zone, for the inspector's time of day.
e2e_start "$out/detail_e2e.stderr" env TZ=UTC "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
frame_ready='document.readyState === "complete" && document.querySelector("footer") !== null'
wait_for main "$frame_ready" true

screenshot() {  # screenshot <label> <file name>
  e2e_screenshot "$1" "$out/$2"
  pass "screenshot of $1 saved to $out/$2"
}
# set_mode <light|dark> <label>..: stored once; the other windows follow through the storage event, which a
# page does not get for its own change, so the windows named are told as that event would tell them.
set_mode() {
  local mode=$1 label
  shift
  js "$1" "localStorage.setItem('brevane-theme-mode', '$mode'); 1" >/dev/null
  for label in "$@"; do
    js "$label" "window.dispatchEvent(new StorageEvent('storage', {key: 'brevane-theme-mode'})); 1" >/dev/null
  done
}
dark_body='"rgb(23, 23, 23)"'
light_body='"rgb(245, 245, 245)"'
body_colour='getComputedStyle(document.body).backgroundColor'
xid_of() {  # xid_of <label>: prints the X11 id
  request xid "$1" || fail "xid $1: $REPLY_TEXT"
  echo "$REPLY_TEXT"
}
active_is() {  # active_is <label>: waits until that window is the window manager's active one
  local want i
  want=$(xid_of "$1")
  for i in $(seq 1 50); do
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$want" ] && return 0
    sleep 0.1
  done
  fail "$1 ($want) is not the active window (active: $(xdotool getactivewindow 2>/dev/null || echo none))"
}

# The welcome page, before any project exists.
wait_for main "location.pathname + ' ' + document.querySelector('main h1').textContent" '"/welcome Welcome to Brevane"'
check "welcome texts" main "document.querySelector('main').innerText.replace(/\\s+/g, ' ').trim()" \
  '"Welcome to Brevane Listening on localhost:17655 Get Started"'
wait_for main "(i => i.complete && i.naturalHeight > 0 && i.getBoundingClientRect().height)(document.querySelector('main img[alt=\"Brevane\"]'))" 36
pass "welcome logo from the asset table"
screenshot main detail-welcome-light.png
set_mode dark main
wait_for main "$body_colour" "$dark_body"
screenshot main detail-welcome-dark.png
set_mode light main
wait_for main "$body_colour" "$light_body"

# One log with everything the inspector shows, posted like an SDK does.
status=$(curl -sS -o /dev/null -w '%{http_code}' -H 'content-type: application/json' --data-binary @- \
  "http://127.0.0.1:$E2E_PORT/logs" <<'EOS'
{"projectId":"shop","logs":[{"bucket":"checkout","level":"warn","message":"payment slow\n  retrying with <b>backup</b>",
 "timestamp":1765721825005,"context":{"order":{"id":7,"items":[{"sku":"a-1","qty":2}],"note":"gift"},"retry":true},
 "tags":{"region":"eu","plan":"pro"},"appName":"shop-web","appVersion":"1.4.0","env":"","userId":"user-1",
 "traceId":"trace-9"}]}
EOS
)
[ "$status" = 200 ] || fail "POST /logs answered $status"
id=""
for _ in $(seq 1 50); do
  id=$(curl -sS "http://127.0.0.1:$E2E_PORT/api/logs?projectId=shop" | grep -oE '"id":[0-9]+' | head -n 1 | cut -d: -f2 || true)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "$id" ] || fail "the posted log was not stored"
pass "log $id stored"

# The project overview from the sidebar.
shop_row="document.querySelector('ul[aria-label=\"Projects\"] [data-project=\"shop\"]')"
wait_for main "$shop_row !== null" true
js main "$shop_row.click(); 1" >/dev/null
stats="[...document.querySelectorAll('[data-stat]')].map(e => e.dataset.stat + '=' + e.textContent).join(',')"
wait_for main "$stats" '"Total Logs=1,Buckets=1,Filters=1,Custom Tags=2"'
pass "overview cards through real commands"
check "overview panels" main \
  "[...document.querySelectorAll('main section[aria-label] h2')].map(h => h.textContent).join(',') + ' ' + [...document.querySelectorAll('[data-tag-key]')].map(e => e.dataset.tagKey).join(',') + ' ' + [...document.querySelectorAll('[data-bucket]')].map(e => e.dataset.bucket).join(',')" \
  '"Filters,Custom Tags,Buckets plan,region shop:checkout"'
screenshot main detail-overview-light.png

# The inspector from the log table's row menu: right click in the row, then the menu's last entry.
js main "document.querySelector('main a[href^=\"/project/shop/\"]').click(); 1" >/dev/null
row="document.querySelector('tr[data-log-id=\"$id\"]')"
label="inspector-$id"
by_menu=true
for _ in $(seq 1 50); do
  js main "$row !== null" && [ "$REPLY_TEXT" = true ] && break
  sleep 0.2
done
if [ "$REPLY_TEXT" != true ]; then
  # A build whose filter page has no log table yet: the window manager's own steps, through the bridge.
  by_menu=false
  echo "note - no log table in this build: the inspector is opened with the window manager's shell steps"
fi
open_inspector() {
  e2e_focus main
  if [ "$by_menu" = false ]; then
    js main "window.__BREVANE__.invoke('shell:window.find', {label: '$label'}).then(found => found ? window.__BREVANE__.invoke('shell:window.focus', {label: '$label'}) : window.__BREVANE__.invoke('shell:window.create', {label: '$label', path: '/inspector/$id', title: 'shop #$id', width: 700, height: 800, minWidth: 500, minHeight: 400})); 1" >/dev/null ||
      fail "opening $label: $REPLY_TEXT"
    return 0
  fi
  e2e_origin main
  js main "(r => Math.round(r.x + r.width / 2) + ' ' + Math.round(r.y + r.height / 2))($row.getBoundingClientRect())" ||
    fail "row position: $REPLY_TEXT"
  local at=${REPLY_TEXT//\"/}
  e2e_right_click $((ox + ${at% *})) $((oy + ${at#* }))
  xdotool key --clearmodifiers Up Return
}
open_inspector
for _ in $(seq 1 100); do
  request windows || fail "windows: $REPLY_TEXT"
  case "$REPLY_TEXT" in *"\"$label\""*) break ;; esac
  sleep 0.2
done
case "$REPLY_TEXT" in *"\"$label\""*) ;; *) fail "no $label window: $REPLY_TEXT" ;; esac
pass "$label opened ($([ "$by_menu" = true ] && echo "Open in Inspector" || echo "shell steps"))"
wait_for "$label" "document.readyState === 'complete' && document.querySelector('article') !== null" true
check "inspector size" "$label" "window.innerWidth + 'x' + window.innerHeight" '"700x800"'
[ "$(xdotool getwindowname "$(xid_of "$label")")" = "shop #$id" ] ||
  fail "inspector title: $(xdotool getwindowname "$(xid_of "$label")")"
pass "inspector titled shop #$id"
check "no frame in the inspector" "$label" "document.querySelectorAll('header, footer, aside, nav').length" 0
check "inspector header" "$label" \
  "[...document.querySelector('article').firstElementChild.firstElementChild.children].map(e => e.textContent).join(' | ')" \
  '"WARN | Dec 14, 2025, 02:17:05.005 PM | checkout | shop"'
check "inspector message kept as text with its lines" "$label" "document.querySelector('article pre').textContent" \
  '"payment slow\n  retrying with <b>backup</b>"'
check "inspector sections" "$label" "[...document.querySelectorAll('article section h2')].map(h => h.textContent).join(',')" \
  '"Message,Context,Tags,Metadata"'
check "inspector metadata" "$label" \
  "[...document.querySelectorAll('[data-metadata]')].map(e => e.dataset.metadata + '=' + e.lastElementChild.textContent).join(',')" \
  '"App=shop-web v1.4.0,Env=,User ID=user-1,Trace ID=trace-9"'
check "context tree open to the third level" "$label" \
  "[...document.querySelectorAll('[aria-expanded]')].map(b => b.getAttribute('aria-label')).join(',')" \
  '"Collapse root,Collapse order,Collapse items,Expand [0]"'

# A real click on a node's copy action puts its value on the desktop's clipboard.
e2e_focus "$label"
e2e_origin "$label"
js "$label" "(r => Math.round(r.x + r.width / 2) + ' ' + Math.round(r.y + r.height / 2))(document.querySelector('[aria-label=\"Copy order\"]').getBoundingClientRect())" ||
  fail "copy button: $REPLY_TEXT"
at=${REPLY_TEXT//\"/}
xdotool mousemove $((ox + ${at% *})) $((oy + ${at#* })) sleep 0.3 click 1
clip=""
for _ in $(seq 1 25); do
  clip=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$clip" ] && break
  sleep 0.2
done
# The store writes a context's keys in an order of its own; either order is the same value.
case "$clip" in
  '{"id":7,"items":[{"sku":"a-1","qty":2}],"note":"gift"}' | '{"id":7,"items":[{"qty":2,"sku":"a-1"}],"note":"gift"}') ;;
  *) fail "clipboard after Copy order: $clip" ;;
esac
pass "copy action writes compact JSON to the clipboard"
xdotool mousemove 5 5
screenshot "$label" detail-inspector-light.png

# Asked for again: no second window, no reload, only focus.
js "$label" "window.__detailMark = 1; 1" >/dev/null
open_inspector
active_is "$label"
request windows || fail "windows: $REPLY_TEXT"
[ "$(echo "$REPLY_TEXT" | grep -o "\"$label\"" | wc -l)" = 1 ] || fail "windows after the second open: $REPLY_TEXT"
check "the inspector was not reloaded" "$label" "window.__detailMark === 1" true
pass "asked for again, $label is only focused"

# Dark: the inspector keeps its text readable on the paper surface; the overview and welcome page too.
set_mode dark main
wait_for "$label" "$body_colour" "$dark_body"
check "dark message surface and text" "$label" \
  "(p => getComputedStyle(p).backgroundColor + ' ' + getComputedStyle(p.querySelector('pre')).color)(document.querySelector('section[aria-label=\"Message\"] .MuiPaper-root'))" \
  '"rgb(38, 38, 38) rgb(250, 250, 250)"'
screenshot "$label" detail-inspector-dark.png
js main "history.back(); 1" >/dev/null
wait_for main "location.pathname + ' ' + $body_colour" "\"/project/shop $(echo "$dark_body" | tr -d '"')\""
wait_for main "$stats" '"Total Logs=1,Buckets=1,Filters=1,Custom Tags=2"'
screenshot main detail-overview-dark.png
set_mode light main
wait_for main "$body_colour" "$light_body"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
pass "exit 0"
echo "all detail view end-to-end checks passed"
