#!/usr/bin/env bash
# End-to-end test of the desktop commands: runs the program itself (a test build) under the display and
# session bus that ctest starts, with a fake `claude` on PATH, and calls commands from the page through
# the bridge, as the web interface does.
# Usage: commands_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
mkdir -m 0700 "$work/run" "$work/bin"
export HOME=$work XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/run BREVANE_TEST_HOOK=1 NO_AT_BRIDGE=1

# The fake tool notes every command line it is run with; the check line finds the server registered.
cat >"$work/bin/claude" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >> "$work/claude.log"
[ "\$2" = get ] && exit 0
echo "fake claude: nothing to add" >&2
exit 1
EOF
chmod +x "$work/bin/claude"
export PATH="$work/bin:$PATH"

coproc APP { exec "$program" 2>"$out/brevane_desktop.stderr"; }
app_pid=$APP_PID
app_in=${APP[1]}
app_out=${APP[0]}
cleanup() {
  kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL - $*" >&2
  echo "--- program stderr (tail)" >&2
  tail -n 30 "$out/brevane_desktop.stderr" >&2 || true
  exit 1
}

seq=0
REPLY_TEXT=
request() {  # one test-hook command; REPLY_TEXT gets the answer; status 1 on an error answer
  seq=$((seq + 1))
  echo "$seq $*" >&"$app_in"
  local line
  while read -r -t 30 line <&"$app_out"; do
    case "$line" in
      "$seq ok "*) REPLY_TEXT=${line#"$seq ok "}; return 0 ;;
      "$seq error "*) REPLY_TEXT=${line#"$seq error "}; return 1 ;;
    esac
  done
  fail "no answer to: $*"
}
js() { request eval "$@"; }
wait_for() {  # wait_for <label> <expression> <expected JSON>: polls the page for up to 20 s
  local i
  for i in $(seq 1 100); do
    if js "$1" "$2" && [ "$REPLY_TEXT" = "$3" ]; then return 0; fi
    sleep 0.2
  done
  fail "timed out waiting in $1 for: $2 (last answer: $REPLY_TEXT)"
}
pass() { echo "ok - $1"; }
# call <key> <command> <args JS>: invokes in main; the outcome lands in window.__out[key] as
# ["ok", value] or ["err", typeof reason, reason].
call() {
  js main "window.__out = window.__out || {}; window.__out['$1'] = null; window.__BREVANE__.invoke('$2', $3).then(v => window.__out['$1'] = ['ok', v], e => window.__out['$1'] = ['err', typeof e, e]); 1" ||
    fail "$1: $REPLY_TEXT"
}
outcome() {  # outcome <key> <JS expression over the outcome o> <expected JSON>
  wait_for main "(o => o === null || o === undefined ? null : ($2))(window.__out['$1'])" "$3"
  pass "$1"
}

wait_for main "window.__BREVANE__ !== undefined && document.readyState === 'complete'" true
js main "window.__events = []; window.__BREVANE__.listen('context-menu-action', m => window.__events.push({event: m.event, payload: m.payload})); 1" ||
  fail "event listener: $REPLY_TEXT"
pass "page loaded in main"

# Answered at once on the main thread, and from the workers.
call info get_app_info '{}'
outcome info "JSON.stringify(o)" '"[\"ok\",{\"version\":\"0.2.0\",\"osType\":\"linux\",\"osVersion\":\"x86_64\"}]"'
call workspaces get_workspaces '{}'
outcome workspaces "o[0] + ' ' + o[1].map(w => w.id + '/' + w.name + '/' + w.icon + '/' + w.isDefault).join(',')" \
  '"ok default/Unsorted/inbox/true"'
call created create_workspace '{name: "Clients", icon: null}'
outcome created "o[0] + ' ' + o[1].name + ' ' + o[1].position + ' ' + o[1].id.startsWith('workspace-')" '"ok Clients 1 true"'
call set_pref set_app_preference '{key: "theme", value: "dark"}'
outcome set_pref "JSON.stringify(o)" '"[\"ok\",null]"'
call get_pref get_app_preference '{key: "theme"}'
outcome get_pref "JSON.stringify(o)" '"[\"ok\",\"dark\"]"'

# Errors reach the page as plain strings.
call bad_args get_log_by_id '{logId: 12.5}'
outcome bad_args "JSON.stringify(o)" \
  '"[\"err\",\"string\",\"invalid args `logId` for command `get_log_by_id`: invalid type: floating point `12.5`, expected i64\"]"'
call missing get_logs '{params: {limit: 5}}'
outcome missing "JSON.stringify(o)" '"[\"err\",\"string\",\"invalid args `params` for command `get_logs`: missing field `projectId`\"]"'
call unknown GET_LOGS '{}'
outcome unknown "JSON.stringify(o)" '"[\"err\",\"string\",\"Command GET_LOGS not found\"]"'
call project_settings get_project_settings '{projectId: "nothing"}'
outcome project_settings "JSON.stringify(o)" '"[\"err\",\"string\",\"Project not found\"]"'

# write_file writes only what a save dialog of this window returned.
call write write_file "{path: '$work/stolen.txt', content: 'x'}"
outcome write "JSON.stringify(o)" \
  '"[\"err\",\"string\",\"write_file refused: the path was not chosen in a save dialog of this window\"]"'
[ ! -e "$work/stolen.txt" ] || fail "write_file wrote an ungranted path"

# The claude tool: the check through the command, and the registration the start-up thread ran.
call check check_claude_mcp '{}'
outcome check "JSON.stringify(o)" '"[\"ok\",\"registered\"]"'
call register register_claude_mcp '{}'
outcome register "JSON.stringify(o)" '"[\"err\",\"string\",\"fake claude: nothing to add\"]"'
for i in $(seq 1 50); do
  [ "$(grep -c -- '--transport' "$work/claude.log" 2>/dev/null || true)" -ge 2 ] && break
  sleep 0.2
done
[ "$(grep -cxF 'mcp add brevane --transport http http://localhost:17655/mcp --scope user' "$work/claude.log")" -ge 2 ] ||
  fail "the registration line was not run at start and on request: $(cat "$work/claude.log" 2>/dev/null)"
grep -qxF 'mcp get brevane' "$work/claude.log" || fail "the check line was not run"
pass "claude lines at start-up and on request"

# A native context menu from the page's definitions, opened at the pointer; the pick reaches the page.
js main "document.addEventListener('contextmenu', e => { window.__out.menu = null; window.__BREVANE__.invoke('show_context_menu', {items: [{id: 'ctx-copy', label: 'Copy'}, {isSeparator: true}, ['ctx-off', 'Off', true, null], {label: 'skipped'}], x: e.clientX, y: e.clientY}).then(v => window.__out.menu = ['ok', v], e => window.__out.menu = ['err', typeof e, e]); }); 1" ||
  fail "context menu listener: $REPLY_TEXT"
request origin main || fail "origin: $REPLY_TEXT"
ox=$(echo "$REPLY_TEXT" | sed -E 's/.*"x":(-?[0-9]+).*/\1/')
oy=$(echo "$REPLY_TEXT" | sed -E 's/.*"y":(-?[0-9]+).*/\1/')
wid=$(xdotool search --sync --onlyvisible --name '^Brevane$' | head -n 1)
[ -n "$wid" ] || fail "no window titled Brevane"
xdotool windowfocus --sync "$wid"
xdotool mousemove $((ox + 300)) $((oy + 200)) click 3
sleep 1.5
import -window root "$out/commands-context-menu.png"
xdotool mousemove $((ox + 330)) $((oy + 212)) click 1
wait_for main "window.__events.some(e => e.event === 'context-menu-action' && e.payload === 'ctx-copy')" true
pass "context-menu pick reaches the page as context-menu-action"
outcome menu "JSON.stringify(o)" '"[\"ok\",null]"'

request exit 0 || true
wait "$app_pid" 2>/dev/null || true
echo "all commands end-to-end checks passed"
