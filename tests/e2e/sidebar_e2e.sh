#!/usr/bin/env bash
# End-to-end test of the sidebar in the program itself (a test build), under a window manager when one is
# installed: projects created by POST /logs appear in the tree live; the add button creates a filter; a
# right click on a filter opens the native menu whose Delete removes it from the store; the quick switcher
# opens from its accelerator and navigates; the shortcuts dialog from its own. Screenshots light and dark.
# Usage: sidebar_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program: the batch would not reach ours"
if command -v openbox >/dev/null 2>&1; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  e2e_track_pid $!
  sleep 0.5
fi

# The web view paints on its own schedule, late on a busy machine: the capture waits a moment first.
screenshot() {  # screenshot <label> <file name>
  sleep 1.5
  e2e_screenshot "$1" "$out/$2"
  pass "screenshot of $1 saved to $out/$2"
}
post() {  # post <project id> <message>
  local status
  status=$(curl -sS -o /dev/null -w '%{http_code}' -H 'content-type: application/json' --data-binary \
    "{\"projectId\":\"$1\",\"logs\":[{\"bucket\":\"api\",\"level\":\"info\",\"message\":\"$2\",\"timestamp\":1714566605042}]}" \
    "http://127.0.0.1:$E2E_PORT/logs")
  [ "$status" = 200 ] || fail "POST /logs answered $status"
}
frame_ready='document.readyState === "complete" && document.querySelector("footer") !== null'
tree='ul[aria-label=\"Projects\"]'
projects_in_tree="[...document.querySelectorAll('$tree [data-project]')].map(r => r.textContent).join(',')"
entries_in_tree="[...document.querySelectorAll('$tree [data-entry]')].map(r => r.textContent).join(',')"
# Filter names of the store, read through the real command.
stored_filters() {  # stored_filters <expected JSON text of the names>
  call main filters get_filters '{projectId: "shop"}'
  outcome main filters "JSON.stringify(o[1].map(f => f.name))" "$1"
}

e2e_start "$out/sidebar_e2e.stderr" "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main "$frame_ready" true
wait_for main "document.querySelector('[role=\"toolbar\"][aria-label=\"Workspaces\"] [aria-pressed=\"true\"]')?.dataset.workspace" '"default"'
check "empty tree" main "document.querySelector('nav[aria-label=\"Projects and workspaces\"]').innerText.includes('No projects yet.')" true

# Projects created by batches appear in the tree without a reload.
js main "window.__e2e = {out: {}, beforeBatch: true}; 1" >/dev/null
post shop "started"
wait_for main "$projects_in_tree" '"shop"'
post billing "hello"
wait_for main "$projects_in_tree" '"shop,billing"'
check "no reload" main "window.__e2e.beforeBatch === true" true
pass "projects from POST /logs appear in the tree live"

# The project row opens the overview, which loads the filter list the tree shows; the add button makes a
# filter and opens it.
js main "document.querySelector('$tree [data-project=\"shop\"]').click(); 1" >/dev/null
wait_for main "location.pathname + ' ' + $entries_in_tree" '"/project/shop All Logs"'
js main "document.querySelector('$tree [data-project=\"shop\"] button[aria-label=\"New filter in shop\"]').click(); 1" >/dev/null
wait_for main "$entries_in_tree" '"All Logs,New Filter"'
wait_for main "document.querySelector('$tree [aria-current=\"page\"]')?.textContent" '"New Filter"'
stored_filters '"[\"All Logs\",\"New Filter\"]"'
screenshot main sidebar-tree-light.png

# Right click on the new filter: the native menu; Delete (the third item) removes it from the store and
# the window moves on to the remaining filter.
e2e_focus main
e2e_origin main
js main "(r => Math.round(r.left + 40) + ' ' + Math.round(r.top + r.height / 2))(document.querySelector('$tree [aria-current=\"page\"]').getBoundingClientRect())" >/dev/null
read -r rx ry <<<"$(echo "$REPLY_TEXT" | tr -d '"')"
e2e_right_click $((ox + rx)) $((oy + ry))
import -window root "$out/sidebar-filter-menu.png"
pass "filter menu shown, screenshot saved to $out/sidebar-filter-menu.png"
xdotool key Down Down Down Return
wait_for main "$entries_in_tree" '"All Logs"'
stored_filters '"[\"All Logs\"]"'
wait_for main "document.querySelector('$tree [aria-current=\"page\"]')?.textContent" '"All Logs"'
pass "Delete from the native menu removes the filter and opens the next one"

# The quick switcher from its accelerator: type, Enter, navigate.
e2e_focus main
xdotool key --clearmodifiers ctrl+k
wait_for main "document.activeElement?.getAttribute('placeholder')" '"Search projects and filters..."'
xdotool type --delay 50 'bill'
wait_for main "[...document.querySelectorAll('[role=\"option\"]')].map(o => o.textContent).join(',')" '"billingUnsorted"'
screenshot main sidebar-switcher-light.png
xdotool key Return
wait_for main "location.pathname + ' ' + (document.querySelector('[role=\"listbox\"]') === null)" '"/project/billing true"'
pass "Ctrl+K opens the quick switcher, which navigates"

# The shortcuts dialog from its accelerator.
xdotool key --clearmodifiers ctrl+slash
wait_for main "document.querySelector('[role=\"dialog\"] [data-shortcut=\"Quick Switch\"]')?.textContent" '"Quick SwitchCtrl+K"'
screenshot main sidebar-shortcuts-light.png
xdotool key Escape
wait_for main "document.querySelector('[role=\"dialog\"]') === null" true
pass "Ctrl+/ shows the shortcuts with Ctrl"

# The add pop-over with the icon grid.
js main "document.querySelector('button[aria-label=\"Add Workspace\"]').click(); 1" >/dev/null
wait_for main "document.activeElement?.getAttribute('placeholder')" '"Workspace name"'
xdotool type --delay 50 'Clients'
# The keys reach the page after xdotool returns; the click below does not queue behind them.
wait_for main "document.activeElement?.value" '"Clients"'
js main "document.querySelector('button[aria-label=\"Choose icon\"]').click(); 1" >/dev/null
wait_for main "document.querySelectorAll('[aria-label=\"Icons\"] button').length" 84
screenshot main sidebar-add-workspace-light.png
js main "document.querySelector('[aria-label=\"Icons\"] button[aria-label=\"Code\"]').click(); 1" >/dev/null
wait_for main "document.querySelector('[aria-label=\"Icons\"]') === null" true
js main "document.querySelector('button[aria-label=\"Create workspace\"]').click(); 1" >/dev/null
wait_for main "[...document.querySelectorAll('[data-workspace]')].map(b => b.getAttribute('aria-label') + ':' + b.querySelector('svg')?.dataset.icon).join(',')" '"Unsorted:Inbox,Clients:Code"'
pass "a workspace created from the strip, with its icon"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"

# Dark: the next start on a dark desktop, back on the recorded route.
e2e_start "$out/sidebar_e2e-dark.stderr" env GTK_THEME=Adwaita:dark "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main "$frame_ready && location.pathname" '"/project/billing"'
wait_for main "getComputedStyle(document.body).backgroundColor" '"rgb(23, 23, 23)"'
js main "document.querySelector('$tree [data-project=\"shop\"]').click(); 1" >/dev/null
wait_for main "$entries_in_tree" '"All Logs,All Logs"'
screenshot main sidebar-tree-dark.png
e2e_focus main
xdotool key --clearmodifiers ctrl+k
wait_for main "document.activeElement?.getAttribute('placeholder')" '"Search projects and filters..."'
screenshot main sidebar-switcher-dark.png
xdotool key Escape
wait_for main "document.querySelector('[role=\"listbox\"]') === null" true
xdotool key --clearmodifiers ctrl+slash
wait_for main "document.querySelector('[role=\"dialog\"] [data-shortcut]') !== null" true
screenshot main sidebar-shortcuts-dark.png
xdotool key Escape
js main "document.querySelector('button[aria-label=\"Add Workspace\"]').click(); 1" >/dev/null
js main "setTimeout(() => document.querySelector('button[aria-label=\"Choose icon\"]').click(), 300); 1" >/dev/null
wait_for main "document.querySelectorAll('[aria-label=\"Icons\"] button').length" 84
screenshot main sidebar-add-workspace-dark.png
e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE after the restart"
echo "all sidebar end-to-end checks passed"
