#!/usr/bin/env bash
# End-to-end test of the web interface in the program itself (a test build): the page from the asset
# table, the catalog read through real commands and updated live from an ingested batch, the main window
# frame in light and dark, menu accelerators, further windows and context-menu picks. Runs under the
# display and session bus that ctest starts; screenshots go to the output folder.
# Usage: web_e2e.sh <brevane_desktop> <web build folder> <output folder>
set -euo pipefail
program=$1
dist=$2
out=$3
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program: the batch would not reach ours"
e2e_start "$out/web_e2e.stderr" "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"

# workspaces <label>: the sidebar's workspace buttons (the selected one marked "*"), then the projects the
# tree lists for the selected workspace.
workspaces() {
  js "$1" "[...document.querySelectorAll('[role=\"toolbar\"][aria-label=\"Workspaces\"] [data-workspace]')].map(b => b.dataset.workspace.replace(/^workspace-.*/, 'workspace-*') + (b.getAttribute('aria-pressed') === 'true' ? '*' : '')).join(',') + ' / ' + [...document.querySelectorAll('ul[aria-label=\"Projects\"] [data-project]')].map(r => r.textContent).join(', ')"
}
wait_workspaces() {  # wait_workspaces <label> <expected text>
  local i
  for i in $(seq 1 100); do
    workspaces "$1" && [ "$REPLY_TEXT" = "\"$2\"" ] && return 0
    sleep 0.2
  done
  fail "sidebar in $1: got $REPLY_TEXT, expected \"$2\""
}
frame_ready='document.readyState === "complete" && document.querySelector("footer") !== null'
colours='getComputedStyle(document.body).backgroundColor + " " + getComputedStyle(document.querySelector("header")).backgroundColor'
# Light: background neutral 100, paper neutral 50; dark: neutral 900 and 800.
light='"rgb(245, 245, 245) rgb(250, 250, 250)"'
dark='"rgb(23, 23, 23) rgb(38, 38, 38)"'
# Xvfb runs no compositing manager, and WebKit's accelerated compositing then leaves a part that another
# window covered unpainted until the page draws again: the test keeps its windows apart.
move_window() {  # move_window <label> <x> <y>
  request xid "$1" || fail "xid $1: $REPLY_TEXT"
  xdotool windowmove --sync "$REPLY_TEXT" "$2" "$3"
}
screenshot() {  # screenshot <label> <file name>
  e2e_screenshot "$1" "$out/$2"
  pass "screenshot of $1 saved to $out/$2"
}

# The page: the current web build, served from the asset table, mounted.
wait_for main "$frame_ready" true
script=$(grep -oE 'assets/index-[A-Za-z0-9_-]+\.js' "$dist/index.html" | head -n 1)
[ -n "$script" ] || fail "no module script in $dist/index.html"
check "the page of the current web build from the asset table" main \
  "location.origin + ' ' + [...document.scripts].map(s => s.src).join(' ')" "\"brevane://localhost brevane://localhost/$script\""
wait_workspaces main "default* / "
pass "workspaces listed through get_workspaces"

# A batch for an unknown project: the project appears through brevane-new-project, without a reload.
listen_events main brevane-new-project context-menu-action
js main "window.__e2e.beforeBatch = true; 1" >/dev/null  # a reload would lose it
status=$(curl -sS -o /dev/null -w '%{http_code}' -H 'content-type: application/json' --data-binary \
  '{"projectId":"shop","logs":[{"bucket":"api","level":"info","message":"started","timestamp":1714566605042}]}' \
  "http://127.0.0.1:$E2E_PORT/logs")
[ "$status" = 200 ] || fail "POST /logs answered $status"
wait_for main "window.__e2e.events.some(e => e.event === 'brevane-new-project' && e.payload.id === 'shop')" true
wait_workspaces main "default* / shop"
check "no reload" main "typeof window.__e2e === 'object' && window.__e2e.beforeBatch === true" true
pass "the new project appears live"

# The frame, light by default.
check "title bar and window buttons" main \
  "document.querySelector('header').innerText.trim() + ' ' + [...document.querySelectorAll('header button')].map(b => b.getAttribute('aria-label')).join(',')" \
  '"Brevane Minimise,Maximise,Close"'
check "status bar" main "document.querySelector('footer').innerText.replace(/\\s+/g, ' ').trim() + ' ' + (document.querySelector('footer button[aria-label=\"Settings\"]') !== null)" \
  '"Listening on :17655 0 logs true"'
check "sidebar region" main "document.querySelector('aside[aria-label=\"Sidebar\"] nav[aria-label=\"Projects and workspaces\"]') !== null" true
wait_for main "getComputedStyle(document.body).fontFamily.startsWith('\"IBM Plex Sans\"') && [...document.fonts].some(f => f.family.replaceAll('\"', '') === 'IBM Plex Sans' && f.status === 'loaded')" true
pass "IBM Plex Sans loaded and in use"
check "light colours" main "$colours" "$light"
screenshot main web-main-light.png

# Menu accelerators act on the page: Ctrl+B toggles the sidebar, Ctrl+= zooms and stores the level.
e2e_focus main
xdotool key --clearmodifiers ctrl+b
wait_for main "document.querySelector('aside') === null" true
xdotool key --clearmodifiers ctrl+b
wait_for main "document.querySelector('aside') !== null" true
pass "Ctrl+B hides and shows the sidebar"
xdotool key --clearmodifiers ctrl+equal
wait_for main "document.documentElement.style.zoom" '"1.1"'
call main zoom get_app_preference '{key: "zoom_level"}'
outcome main zoom "JSON.stringify(o)" '"[\"ok\",\"1.1\"]"'
pass "Ctrl+= zooms in and stores zoom_level"

# A second main window (Ctrl+N): its own size, the stored zoom, the catalog read afresh.
call main workspace create_workspace '{name: "Clients", icon: null}'
outcome main workspace "o[0]" '"ok"'
xdotool key --clearmodifiers ctrl+n
for _ in $(seq 1 100); do
  request windows || fail "windows: $REPLY_TEXT"
  second=$(echo "$REPLY_TEXT" | grep -oE '"label":"window-[0-9]+"' | head -n 1 | cut -d'"' -f4 || true)
  [ -n "$second" ] && break
  sleep 0.2
done
[ -n "$second" ] || fail "Ctrl+N opened no window: $REPLY_TEXT"
wait_for "$second" "$frame_ready" true
move_window "$second" 0 820
check "second main window size" "$second" "window.outerWidth + 'x' + window.outerHeight" '"1200x800"'
wait_for "$second" "document.documentElement.style.zoom" '"1.1"'
pass "second main window has the stored zoom"
wait_workspaces "$second" "default*,workspace-* / shop"
js "$second" "[...document.querySelectorAll('[data-workspace]')].map(b => b.getAttribute('aria-label')).join(',')"
[ "$REPLY_TEXT" = '"Unsorted,Clients"' ] || fail "workspace names in $second: $REPLY_TEXT"
pass "second main window lists the workspaces and projects of the store"

# The accelerator of the second window acts there only; main's zoom is reset by main's own.
e2e_focus "$second"
xdotool key --clearmodifiers ctrl+b
wait_for "$second" "document.querySelector('aside') === null" true
check "main keeps its sidebar" main "document.querySelector('aside') !== null" true
e2e_focus main
xdotool key --clearmodifiers ctrl+0
wait_for main "document.documentElement.style.zoom" '"1"'
call main zoom_reset get_app_preference '{key: "zoom_level"}'
outcome main zoom_reset "JSON.stringify(o)" '"[\"ok\",\"1\"]"'
check "the second window keeps its zoom" "$second" "document.documentElement.style.zoom" '"1.1"'

# The settings window (Ctrl+,) with its size and first section.
xdotool key --clearmodifiers ctrl+comma
wait_for settings "document.readyState === 'complete' && document.querySelector('section[aria-label=\"Settings\"]') !== null" true
wait_for settings "location.pathname" '"/settings/workspaces"'
move_window settings 1220 0
check "settings window size" settings "window.outerWidth + 'x' + window.outerHeight" '"750x650"'
request xid settings || fail "xid settings: $REPLY_TEXT"
[ "$(xdotool getwindowname "$REPLY_TEXT")" = Settings ] || fail "settings window title: $(xdotool getwindowname "$REPLY_TEXT")"
pass "settings window titled Settings"
screenshot settings web-settings.png

# Every window's web process runs its script engine without the top compiler tier.
web_pids=$(pgrep -P "$app_pid" WebKitWebProces || true)
[ "$(wc -w <<<"$web_pids")" -ge 3 ] || fail "expected a web process for each of the three windows: $web_pids"
for pid in $web_pids; do
  [ -e "/proc/$pid" ] || continue
  grep -qxz 'JSC_useFTLJIT=false' "/proc/$pid/environ" || fail "web process $pid runs with the top compiler tier"
done
pass "the web processes run without the top compiler tier"

# Dark, chosen in one window, is followed by the others.
js settings "localStorage.setItem('brevane-theme-mode', 'dark'); 1" >/dev/null
wait_for main "$colours" "$dark"
wait_for "$second" "$colours" "$dark"
pass "main windows follow the stored dark mode"
screenshot main web-main-dark.png

# A context-menu pick reaches only the window that opened the menu.
listen_events "$second" context-menu-action
js "$second" "document.addEventListener('contextmenu', e => window.__BREVANE__.invoke('show_context_menu', {items: [{id: 'ctx-0', label: 'First'}, {isSeparator: true}, {id: 'ctx-1', label: 'Second'}], x: e.clientX, y: e.clientY})); 1" >/dev/null
e2e_focus "$second"
e2e_origin "$second"
e2e_right_click $((ox + 400)) $((oy + 300))
import -window root "$out/web-context-menu.png"
xdotool mousemove $((ox + 430)) $((oy + 312)) click 1
has_event "$second" context-menu-action '"ctx-0"'
sleep 0.5
check "the other main window got no pick" main "window.__e2e.events.some(e => e.event === 'context-menu-action')" false
pass "context-menu pick reaches only its window"

# The project from the sidebar: its buckets and counts through real commands, a new bucket live, the
# route recorded for the next start.
js main "document.querySelector('ul[aria-label=\"Projects\"] [data-project=\"shop\"]').click(); 1" >/dev/null
wait_for main "location.pathname + ' ' + document.querySelector('main h1').textContent" '"/project/shop shop"'
# The overview's bucket rows, then its total of logs (the bucket counts added up).
buckets="[...document.querySelectorAll('ul[aria-label=\"Buckets\"] li')].map(l => l.dataset.bucket).join(',') + ' ' + document.querySelector('[data-stat=\"Total Logs\"]').textContent"
wait_for main "$buckets" '"shop:api 1"'
status=$(curl -sS -o /dev/null -w '%{http_code}' -H 'content-type: application/json' --data-binary \
  '{"projectId":"shop","logs":[{"bucket":"web","level":"warn","message":"slow page","timestamp":1714566606000}]}' \
  "http://127.0.0.1:$E2E_PORT/logs")
[ "$status" = 200 ] || fail "POST /logs answered $status"
wait_for main "$buckets" '"shop:api,shop:web 2"'
pass "project overview lists its buckets, a new one live"
call main last_route get_app_preference '{key: "last_route"}'
outcome main last_route "JSON.stringify(o)" '"[\"ok\",\"/project/shop\"]"'

# "system" follows the desktop, light here.
js settings "localStorage.setItem('brevane-theme-mode', 'system'); 1" >/dev/null
wait_for main "$colours" "$light"
pass "system mode follows the light desktop"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
pass "exit 0"

# The next start, on a dark desktop: main alone, back on the recorded route, dark through the system mode.
e2e_start "$out/web_e2e-restart.stderr" env GTK_THEME=Adwaita:dark "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main "$frame_ready && location.pathname" '"/project/shop"'
request windows || fail "windows: $REPLY_TEXT"
[ "$REPLY_TEXT" = '[{"label":"main","visible":true}]' ] || fail "windows after the restart: $REPLY_TEXT"
pass "the next start restores the route in main alone"
wait_for main "document.documentElement.style.zoom" '"1"'
pass "the stored zoom"
wait_for main "localStorage.getItem('brevane-theme-mode') + ' ' + $colours" '"system rgb(23, 23, 23) rgb(38, 38, 38)"'
pass "system mode follows the dark desktop"
wait_for main "$buckets" '"shop:api,shop:web 2"'
screenshot main web-main-system-dark.png
e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE after the restart"
echo "all web interface end-to-end checks passed"
