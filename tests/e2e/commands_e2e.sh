#!/usr/bin/env bash
# End-to-end test of the desktop commands: runs the program itself (a test build) under the display and
# session bus that ctest starts, with a fake `claude` on PATH, and calls commands from the page through
# the bridge, as the web interface does.
# Usage: commands_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"
# The fake claude finds the server registered and refuses a new registration.
echo "fake claude: nothing to add" >"$work/claude.refuse"

e2e_port_lock
e2e_start "$out/brevane_desktop.stderr" "$program"

wait_for main "window.__BREVANE__ !== undefined && document.readyState === 'complete'" true
listen_events main context-menu-action
pass "page loaded in main"

# Answered at once on the main thread, and from the workers.
call main info get_app_info '{}'
outcome main info "JSON.stringify(o)" '"[\"ok\",{\"version\":\"0.2.0\",\"osType\":\"linux\",\"osVersion\":\"x86_64\"}]"'
call main workspaces get_workspaces '{}'
outcome main workspaces "o[0] + ' ' + o[1].map(w => w.id + '/' + w.name + '/' + w.icon + '/' + w.isDefault).join(',')" \
  '"ok default/Unsorted/inbox/true"'
call main created create_workspace '{name: "Clients", icon: null}'
outcome main created "o[0] + ' ' + o[1].name + ' ' + o[1].position + ' ' + o[1].id.startsWith('workspace-')" '"ok Clients 1 true"'
call main set_pref set_app_preference '{key: "theme", value: "dark"}'
outcome main set_pref "JSON.stringify(o)" '"[\"ok\",null]"'
call main get_pref get_app_preference '{key: "theme"}'
outcome main get_pref "JSON.stringify(o)" '"[\"ok\",\"dark\"]"'

# Errors reach the page as plain strings.
call main bad_args get_log_by_id '{logId: 12.5}'
outcome main bad_args "JSON.stringify(o)" \
  '"[\"err\",\"string\",\"invalid args `logId` for command `get_log_by_id`: invalid type: floating point `12.5`, expected i64\"]"'
call main missing get_logs '{params: {limit: 5}}'
outcome main missing "JSON.stringify(o)" '"[\"err\",\"string\",\"invalid args `params` for command `get_logs`: missing field `projectId`\"]"'
call main unknown GET_LOGS '{}'
outcome main unknown "JSON.stringify(o)" '"[\"err\",\"string\",\"Command GET_LOGS not found\"]"'
call main project_settings get_project_settings '{projectId: "nothing"}'
outcome main project_settings "JSON.stringify(o)" '"[\"err\",\"string\",\"Project not found\"]"'

# write_file writes only what a save dialog of this window returned.
call main write write_file "{path: '$work/stolen.txt', content: 'x'}"
outcome main write "JSON.stringify(o)" \
  '"[\"err\",\"string\",\"write_file refused: the path was not chosen in a save dialog of this window\"]"'
[ ! -e "$work/stolen.txt" ] || fail "write_file wrote an ungranted path"

# The claude tool: the check through the command, and the registration the start-up thread ran.
call main check check_claude_mcp '{}'
outcome main check "JSON.stringify(o)" '"[\"ok\",\"registered\"]"'
call main register register_claude_mcp '{}'
outcome main register "JSON.stringify(o)" '"[\"err\",\"string\",\"fake claude: nothing to add\"]"'
for i in $(seq 1 50); do
  [ "$(grep -c -- '--transport' "$work/claude.log" 2>/dev/null || true)" -ge 2 ] && break
  sleep 0.2
done
[ "$(grep -cxF 'mcp add brevane --transport http http://localhost:17655/mcp --scope user' "$work/claude.log")" -ge 2 ] ||
  fail "the registration line was not run at start and on request: $(cat "$work/claude.log" 2>/dev/null)"
grep -qxF 'mcp get brevane' "$work/claude.log" || fail "the check line was not run"
pass "claude lines at start-up and on request"

# A native context menu from the page's definitions, opened at the pointer; the pick reaches the page.
js main "document.addEventListener('contextmenu', e => { window.__e2e.out.menu = null; window.__BREVANE__.invoke('show_context_menu', {items: [{id: 'ctx-copy', label: 'Copy'}, {isSeparator: true}, ['ctx-off', 'Off', true, null], {label: 'skipped'}], x: e.clientX, y: e.clientY}).then(v => window.__e2e.out.menu = ['ok', v], e => window.__e2e.out.menu = ['err', typeof e, e]); }); 1" ||
  fail "context menu listener: $REPLY_TEXT"
e2e_origin main
wid=$(xdotool search --sync --onlyvisible --name '^Brevane$' | head -n 1)
[ -n "$wid" ] || fail "no window titled Brevane"
e2e_focus main
e2e_right_click $((ox + 300)) $((oy + 200))
import -window root "$out/commands-context-menu.png"
xdotool mousemove $((ox + 330)) $((oy + 212)) click 1
has_event main context-menu-action '"ctx-copy"'
pass "context-menu pick reaches the page as context-menu-action"
outcome main menu "JSON.stringify(o)" '"[\"ok\",null]"'

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
echo "all commands end-to-end checks passed"
