#!/usr/bin/env bash
# End-to-end test of the settings window in the program itself (a test build), under a window manager:
# Ctrl+, opens it, its navigation, changes followed by the main window at once, a project's retention stored
# and shown again after a restart, clearing a project's logs from the store, and the assistant registration
# through a fake `claude` on PATH. Every page is photographed in light and dark, and the main window's menu
# bar follows the page's theme. Runs under the display and session bus that ctest starts.
# Usage: settings_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"
# The registration is refused until the test lets it through; the check answers whether one went through.
rm "$work/claude.registered"
echo "fake claude: refused" >"$work/claude.refuse"

command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
e2e_track_pid $!

e2e_port_lock
# The program of the test that held the lock before may still be ending.
for _ in $(seq 1 50); do e2e_port_taken || break; sleep 0.2; done
e2e_port_taken && fail "port $E2E_PORT is taken by another program"

post() {  # post <JSON body>
  local status
  status=$(curl -sS -o /dev/null -w '%{http_code}' -H 'content-type: application/json' --data-binary "$1" \
    "http://127.0.0.1:$E2E_PORT/logs")
  [ "$status" = 200 ] || fail "POST /logs answered $status"
}
# In the settings window: the button of a text, within a part of the page chosen by a selector.
click() {  # click <selector> <button text>
  js settings "(() => { const b = [...document.querySelectorAll('$1 button, $1 [role=button]')].find(e => e.textContent.trim() === '$2'); if (!b) return false; b.click(); return true; })()" ||
    fail "click $2: $REPLY_TEXT"
  [ "$REPLY_TEXT" = true ] || fail "no button \"$2\" in $1"
}
heading='(document.querySelector("main h1")?.textContent ?? null)'
selected='[...document.querySelectorAll("nav[aria-label=\"Settings sections\"] [aria-current=page]")].map(e => e.textContent).join(",")'
chip='(document.querySelector("main .MuiChip-root")?.textContent ?? null)'
open_settings() {
  e2e_focus main
  xdotool key --clearmodifiers ctrl+comma
  wait_for settings "document.readyState === 'complete' && location.pathname + ' ' + $selected" '"/settings/workspaces Workspaces"'
}
go() {  # go <navigation entry> <path> <heading>
  click 'nav[aria-label="Settings sections"]' "$1"
  wait_for settings "location.pathname + ' ' + $heading + ' ' + $selected" "\"$2 $3 $1\""
}
open_project() {  # open_project <id>
  go Projects /settings/projects Projects
  wait_for settings "document.querySelector('[role=link][aria-label=\"$1\"]') !== null" true
  js settings "document.querySelector('[role=link][aria-label=\"$1\"]').click(); 1" >/dev/null
  wait_for settings "location.pathname + ' ' + $heading" "\"/settings/projects/$1 $1\""
}
retention='(document.querySelector("input[type=number]")?.value ?? null)'
# The main window photographed whole, and the mean brightness (0 to 1) of its menu bar: the strip just above
# its page, which GTK draws.
menu_bar() {  # menu_bar <light|dark>
  local mean
  e2e_screenshot main "$out/main-window-$1.png"
  e2e_origin main
  import -window root -crop "400x12+${ox}+$((oy - 16))" +repage "$work/menu-bar.png"
  mean=$(convert "$work/menu-bar.png" -colorspace Gray -format '%[fx:mean]' info:)
  case $1 in
    light) awk -v m="$mean" 'BEGIN { exit !(m > 0.7) }' || fail "the menu bar is not light (brightness $mean)" ;;
    dark) awk -v m="$mean" 'BEGIN { exit !(m < 0.35) }' || fail "the menu bar is not dark (brightness $mean)" ;;
  esac
  pass "the main window's menu bar is $1 (brightness $mean), main-window-$1.png"
}

e2e_start "$out/settings_e2e.stderr" "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main 'document.readyState === "complete" && document.querySelector("footer") !== null' true
post '{"projectId":"shop","logs":[{"bucket":"api","level":"info","message":"one","timestamp":1714566605042},{"bucket":"web","level":"warn","message":"two","timestamp":1714566605043}]}'
post '{"projectId":"blog","logs":[{"bucket":"api","level":"info","message":"kept","timestamp":1714566605044}]}'

menu_bar light
# Ctrl+, in the main window opens the settings window on its first page.
open_settings
check "settings window size" settings "window.outerWidth + 'x' + window.outerHeight" '"750x650"'
check "six entries" settings "[...document.querySelectorAll('nav[aria-label=\"Settings sections\"] [role=button]')].map(e => e.textContent).join(',')" \
  '"Workspaces,Projects,Appearance,Integrations,Data Management,About & Help"'
pass "Ctrl+, opens the settings window on Workspaces"

# The navigation, each page photographed in light.
shot() { e2e_screenshot_view settings "$out/settings-$1.png" && pass "screenshot settings-$1.png"; }
shot workspaces-light
go Projects /settings/projects Projects
wait_for settings "[...document.querySelectorAll('[role=link]')].map(e => e.getAttribute('aria-label') + ' ' + e.innerText.split('\\n')[1]).join(',')" \
  '"shop 2 buckets,blog 1 bucket"'
pass "the project list with bucket counts"
shot projects-light

# Changes made here reach the main window at once, without a reload or a refocus there: a workspace added on
# the Workspaces page shows in its strip, and a project moved to it is filed under it in its sidebar.
strip_names='[...document.querySelectorAll("[role=toolbar][aria-label=Workspaces] button[aria-label]")].map(b => b.getAttribute("aria-label")).join(",")'
tree_names='[...document.querySelectorAll("[data-project]")].map(e => e.textContent).join(",")'
check "the main window lists both projects under the default workspace" main "$tree_names" '"shop,blog"'
go Workspaces /settings/workspaces Workspaces
click main "Add Workspace"
e2e_focus settings
xdotool type --delay 50 Clients
xdotool key Return
wait_for settings "document.querySelector('main').innerText.includes('Clients')" true
wait_for main "$strip_names" '"Unsorted,Clients,Add Workspace"'
pass "a workspace added in the settings window shows in the main window's strip"
go Projects /settings/projects Projects
js settings "document.querySelector('[role=link][aria-label=blog] [role=combobox]').dispatchEvent(new MouseEvent('mousedown', {bubbles: true, button: 0})); 1" >/dev/null
wait_for settings "document.querySelector('[role=option]') !== null" true
js settings "[...document.querySelectorAll('[role=option]')].find(o => o.textContent === 'Clients').click(); 1" >/dev/null
wait_for settings "document.querySelector('[role=link][aria-label=blog] [role=combobox]').textContent" '"Clients"'
wait_for main "$tree_names" '"shop"'
js main "document.querySelector('[role=toolbar][aria-label=Workspaces] button[aria-label=Clients]').click(); 1" >/dev/null
wait_for main "$tree_names" '"blog"'
pass "a project moved in the settings window is filed under its new workspace in the main window at once"
js main "document.querySelector('[role=toolbar][aria-label=Workspaces] button[aria-label=Unsorted]').click(); 1" >/dev/null
wait_for main "$tree_names" '"shop"'
go Appearance /settings/appearance Appearance
shot appearance-light
go "Data Management" /settings/data "Data Management"
shot data-light
go Integrations /settings/integrations Integrations
wait_for settings "$chip" '"Not connected"'
pass "the failed start-up registration leaves the endpoint not connected"
shot integrations-light

# Connect runs the fake claude; the chip follows its answer.
before=$(grep -c '^mcp add' "$work/claude.log")
rm "$work/claude.refuse"
click main Connect
wait_for settings "$chip + ' ' + [...document.querySelectorAll('main button')].map(b => b.textContent).join(',')" '"Connected Reconnect"'
[ "$(grep -c '^mcp add' "$work/claude.log")" -gt "$before" ] || fail "Connect did not run claude mcp add"
pass "Connect registers through the claude on PATH and shows Connected"
echo "fake claude: refused" >"$work/claude.refuse"
rm "$work/claude.registered"
click main Reconnect
wait_for settings "$chip" '"Not connected"'
pass "a refused registration shows the status claude reports"

# One project: a retention value typed and saved, stored by the command.
open_project shop
check "Projects stays selected on a project's page" settings "$selected" '"Projects"'
wait_for settings "$retention" '""'
e2e_focus settings
js settings "document.querySelector('input[type=number]').focus(); 1" >/dev/null
xdotool type --delay 50 30
wait_for settings "$retention + ' ' + [...document.querySelectorAll('main button')].find(b => b.textContent === 'Save Settings').disabled" '"30 false"'
click main "Save Settings"
call settings stored get_project_settings '{projectId: "shop"}'
outcome settings stored "JSON.stringify(o)" '"[\"ok\",{\"projectId\":\"shop\",\"logRetentionDays\":30,\"autoDeleteOldLogs\":false}]"'
shot project-light
js settings "document.querySelector('section[aria-label=Settings] > main').scrollTop = 1e6; 1" >/dev/null
shot project-end-light

# "Clear All Logs" removes this project's logs from the store, and only them.
click main "Clear All Logs"
wait_for settings "document.querySelector('[role=dialog] h2')?.textContent ?? null" '"Clear all logs?"'
click '[role=dialog]' Clear
wait_for settings "document.querySelector('.MuiAlert-message')?.textContent ?? null" '"Cleared 2 logs."'
call settings shop_count get_log_count '{params: {projectId: "shop"}}'
outcome settings shop_count "JSON.stringify(o)" '"[\"ok\",0]"'
call settings blog_count get_log_count '{params: {projectId: "blog"}}'
outcome settings blog_count "JSON.stringify(o)" '"[\"ok\",1]"'
pass "Clear All Logs empties the project in the store"

# Dark, chosen on the Appearance page: stored as the preference, followed by the main window; every page again.
go Appearance /settings/appearance Appearance
js settings "document.querySelector('input[type=radio][value=dark]').click(); 1" >/dev/null
wait_for settings "getComputedStyle(document.body).backgroundColor" '"rgb(23, 23, 23)"'
wait_for main "getComputedStyle(document.body).backgroundColor" '"rgb(23, 23, 23)"'
call settings theme get_app_preference '{key: "theme"}'
outcome settings theme "JSON.stringify(o)" '"[\"ok\",\"dark\"]"'
pass "Dark chosen in the settings window turns the main window dark and is stored"
menu_bar dark
open_project shop
shot project-dark
js settings "document.querySelector('section[aria-label=Settings] > main').scrollTop = 1e6; 1" >/dev/null
shot project-end-dark
for entry in "Workspaces workspaces Workspaces" "Projects projects Projects" "Appearance appearance Appearance" \
  "Integrations integrations Integrations"; do
  read -r label path title <<<"$entry"
  go "$label" "/settings/$path" "$title"
  shot "$path-dark"
done
go "Data Management" /settings/data "Data Management"
click main "Clear All Data"
wait_for settings "document.querySelector('[role=dialog] h2')?.textContent ?? null" '"Clear All Data?"'
shot data-dialog-dark
xdotool key Escape
wait_for settings "document.querySelector('[role=dialog]') === null" true
shot data-dark
go Appearance /settings/appearance Appearance
js settings "document.querySelector('input[type=radio][value=auto]').click(); 1" >/dev/null
wait_for settings "localStorage.getItem('brevane-theme-mode')" '"system"'
wait_for main "getComputedStyle(document.body).backgroundColor" '"rgb(245, 245, 245)"'
menu_bar light

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"

# After a restart the project's page shows the stored retention.
e2e_start "$out/settings_e2e-restart.stderr" "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main 'document.readyState === "complete" && document.querySelector("footer") !== null' true
open_settings
open_project shop
wait_for settings "$retention" '"30"'
pass "the stored retention is shown after a restart"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
pass "exit 0"
