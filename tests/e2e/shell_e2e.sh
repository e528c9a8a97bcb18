#!/usr/bin/env bash
# End-to-end test of the desktop shell: runs shell_probe (the shell with a trivial set-up) under the
# display and session bus that ctest starts, with a stand-in tray host on that bus, drives it through the
# test hook, xdotool and the tray's menu, and leaves a screenshot in the test output folder.
# Usage: shell_e2e.sh <shell_probe> <fake_sni_watcher> <output folder>
set -euo pipefail
probe=$1
watcher=$2
out=$3
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"
# The probe's page keeps its own record of the events it gets.
E2E_EVENTS=window.__probe.events

# A stand-in for the desktop's browser and mail program, so that the URL opener can be watched.
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$work/exports"
printf '#!/bin/sh\nprintf "%%s\\n" "${JSC_useFTLJIT-unset}" >> "%s/opened.env"\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' \
  "$work" "$work" > "$work/fake-open"
chmod +x "$work/fake-open"
printf '[Desktop Entry]\nType=Application\nName=Fake Opener\nExec=%s/fake-open %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n' \
  "$work" > "$XDG_DATA_HOME/applications/fake-opener.desktop"
printf '[Default Applications]\nx-scheme-handler/http=fake-opener.desktop\nx-scheme-handler/https=fake-opener.desktop\nx-scheme-handler/mailto=fake-opener.desktop\n' \
  > "$XDG_CONFIG_HOME/mimeapps.list"

# The tray host first, so that the tray item finds it when the probe starts.
mkfifo "$work/watcher.in" "$work/watcher.out"
"$watcher" <"$work/watcher.in" >"$work/watcher.out" 2>"$out/fake_sni_watcher.stderr" &
e2e_track_pid $!
exec 7>"$work/watcher.in" 8<"$work/watcher.out"
read -r -t 10 line <&8 && [ "$line" = ready ] || { echo "FAIL - the tray host did not start" >&2; exit 1; }

e2e_start "$out/shell_probe.stderr" "$probe"

# The window opens and the page loads from the asset table under the policy.
wait_for main "window.__probe !== undefined && window.__probe.ready === true" true
pass "page loaded in main"
check "bridge constants" main "window.__BREVANE__.label + ' ' + window.__BREVANE__.platform" '"main linux"'
check "served from our origin" main "location.href" '"brevane://localhost/"'
check "inline script refused" main "window.inlineScriptRan === undefined" true
check "eval refused" main "window.__probe.evalBlocked" true
check "stylesheet applied under nosniff" main "window.__probe.styleLoaded" true

# Bridge round trips: answers, answers from another thread, error texts as plain strings.
call main echo echo '{text: "é \u2028 \"q\" \\ 😀", n: 1}'
wait_for main "JSON.stringify(window.__e2e.out.echo) === JSON.stringify(['ok', {text: 'é \u2028 \"q\" \\\\ 😀', n: 1}])" true
pass "echo round trip keeps U+2028, quotes, backslashes and emoji"
call main worker echo_from_worker '{n: 5}'
outcome main worker "JSON.stringify(o)" '"[\"ok\",{\"n\":5}]"'
call main fail fail '{}'
outcome main fail "JSON.stringify(o)" '"[\"err\",\"string\",\"it failed: \\\"quoted\\\" %s\"]"'
call main unknown no_such_command '{}'
outcome main unknown "JSON.stringify(o)" '"[\"err\",\"string\",\"Command no_such_command not found\"]"'
call main unserialisable echo '{n: 1n}'
wait_for main "window.__e2e.out.unserialisable && window.__e2e.out.unserialisable[1]" '"string"'
pass "arguments that cannot be sent reject with a string"
call main opener_file shell:opener.open_url '{url: "file:///etc/passwd"}'
outcome main opener_file "JSON.stringify(o)" '"[\"err\",\"string\",\"URL not allowed by the opener'"'"'s scope: file:///etc/passwd\"]"'
call main os_info shell:os.info '{}'
outcome main os_info "JSON.stringify(o)" '"[\"err\",\"string\",\"shell:os.info not allowed on window main\"]"'
call main stale_handle shell:resources.close '{rid: 99}'
outcome main stale_handle "JSON.stringify(o)" '"[\"err\",\"string\",\"resource id 99 is invalid\"]"'
# Arguments nested deeper than 128 levels are refused before anything writes them out again.
call main deep_emit shell:event.emit '{event: "probe-event", payload: JSON.parse("[".repeat(5000) + "]".repeat(5000))}'
outcome main deep_emit "JSON.stringify(o)" '"[\"err\",\"string\",\"invalid args: recursion limit exceeded\"]"'

# Navigation off our origin is refused.
js main "location.href = 'https://example.com/'; 1" >/dev/null || true
sleep 1
check "navigation off our origin refused" main "location.origin" '"brevane://localhost"'

# An event emitted from a thread other than the main thread reaches the page.
request emit probe-event '{"n":1,"s":"a\u2028b \"q\""}' || fail "emit: $REPLY_TEXT"
has_event main probe-event '{n: 1, s: "a\u2028b \"q\""}'
pass "event from a worker thread"

# A menu accelerator reaches the page as its event, from the window whose menu bar was used.
wid=$(xdotool search --sync --onlyvisible --name '^Brevane$' | head -n 1)
[ -n "$wid" ] || fail "no window titled Brevane"
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key --clearmodifiers ctrl+shift+n
has_event main menu-action '"new-filter"'
pass "Ctrl+Shift+N reaches the page as menu-action new-filter"
xdotool key --clearmodifiers ctrl+s
sleep 0.5
check "a disabled item's accelerator does nothing" main \
  "window.__probe.events.some(e => e.payload === 'save-filter')" false

# The page's theme sets GTK's dark variant for the whole application (the menu bar above the page), and
# null gives the setting back to the system; the web view's own appearance follows it.
dark_query="matchMedia('(prefers-color-scheme: dark)').matches"
theme() {  # theme <key> <theme JS> <GTK's setting afterwards>
  call main "$1" shell:window.set_theme "{theme: $2}"
  outcome main "$1" "JSON.stringify(o)" '"[\"ok\",null]"'
  call main "$1-gtk" prefers_dark '{}'
  outcome main "$1-gtk" "JSON.stringify(o)" "\"[\\\"ok\\\",$3]\""
  wait_for main "$dark_query" "$3"
}
check "the system's appearance is light" main "$dark_query" false
theme theme_dark '"dark"' true
e2e_screenshot main "$out/shell-window-dark.png"
pass "screenshot saved to $out/shell-window-dark.png"
theme theme_system null false
theme theme_dark_again '"dark"' true
theme theme_light '"light"' false
call main theme_refused shell:window.set_theme '{theme: "auto"}'
outcome main theme_refused "JSON.stringify(o)" '"[\"err\",\"string\",\"invalid args `theme`: expected \\\"light\\\", \\\"dark\\\" or null, got \\\"auto\\\"\"]"'
theme theme_absent undefined false

# A right click opens the page's native menu at the pointer; picking an item reaches the page.
e2e_origin main
e2e_right_click $((ox + 300)) $((oy + 200))
import -window root "$out/shell-window.png"
pass "screenshot saved to $out/shell-window.png"
xdotool mousemove $((ox + 330)) $((oy + 212)) click 1
has_event main context-menu-action '"ctx-0"'
pass "context-menu pick reaches the window that opened the menu"

# The URL opener: asked directly, for a link click and for a window-open request; never the view.
opened() {  # opened <url>: waits until the stand-in opener was started with exactly this URL
  local i
  for i in $(seq 1 50); do
    grep -qxF -- "$1" "$work/opened.txt" 2>/dev/null && return 0
    sleep 0.2
  done
  fail "the opener was not started with $1 (got: $(cat "$work/opened.txt" 2>/dev/null))"
}
call main open_url shell:opener.open_url "{url: \"https://example.com/a?b=c&d='e' f\"}"
outcome main open_url "JSON.stringify(o)" '"[\"ok\",null]"'
opened "https://example.com/a?b=c&d='e' f"  # one argument, as given: no shell split it
js main "const a = document.createElement('a'); a.href = 'https://example.com/link'; document.body.append(a); a.click(); 1" >/dev/null
opened "https://example.com/link"
js main "window.open('mailto:dev@example.com', '_blank'); 1" >/dev/null
opened "mailto:dev@example.com"
# The web processes' script engine option stays ours: the programs opened start without it.
web_pid=$(pgrep -P "$app_pid" WebKitWebProces | head -1 || true)
[ -n "$web_pid" ] && grep -qxz 'JSC_useFTLJIT=false' "/proc/$web_pid/environ" ||
  fail "the probe's web process runs without the script engine option (pid ${web_pid:-none})"
[ "$(sort -u "$work/opened.env")" = unset ] || fail "the opener started with JSC_useFTLJIT: $(cat "$work/opened.env")"
pass "the opened programs start without the web processes' script engine option"
check "the view stayed on our page" main "location.href" '"brevane://localhost/"'

# Save dialog: the chosen path is answered and granted to the calling window only; confirm dialog.
call main save shell:dialog.save "{defaultPath: '$work/exports/brevane-logs.json', filters: [{name: 'JSON', extensions: ['json']}]}"
dialog=$(xdotool search --sync --onlyvisible --name '^Save File$' | head -n 1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool key Return
outcome main save "JSON.stringify(o)" "\"[\\\"ok\\\",\\\"$work/exports/brevane-logs.json\\\"]\""
call main granted granted "{path: '$work/exports/brevane-logs.json'}"
outcome main granted "JSON.stringify(o)" '"[\"ok\",true]"'
call main not_granted granted "{path: '$work/exports/other.json'}"
outcome main not_granted "JSON.stringify(o)" '"[\"ok\",false]"'
call main confirm shell:dialog.confirm "{message: 'Delete %s%n \"everything\"?', title: 'Confirm Delete'}"
dialog=$(xdotool search --sync --onlyvisible --name '^Confirm Delete$' | head -n 1)
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key Return
outcome main confirm "JSON.stringify(o)" '"[\"ok\",true]"'

# Windows created by the page: any route gets the page, permissions follow the label.
call main create shell:window.create '{label: "settings", path: "/settings/data", title: "Settings", width: 750, height: 650, minWidth: 550, minHeight: 400}'
outcome main create "JSON.stringify(o)" '"[\"ok\",null]"'
wait_for settings "window.__probe !== undefined && window.__probe.ready === true" true
check "unknown route answered with the page" settings "location.pathname + ' ' + window.__BREVANE__.label" '"/settings/data settings"'
call main create_again shell:window.create '{label: "settings", path: "/settings"}'
outcome main create_again "JSON.stringify(o)" '"[\"err\",\"string\",\"a window labelled settings already exists\"]"'
call settings find shell:window.find '{label: "main"}'
outcome settings find "JSON.stringify(o)" '"[\"ok\",true]"'
call settings close_refused shell:window.close '{}'
outcome settings close_refused "JSON.stringify(o)" '"[\"err\",\"string\",\"shell:window.close not allowed on window settings\"]"'
call settings remote_window shell:window.create '{label: "window-1", path: "https://example.com/"}'
outcome settings remote_window "JSON.stringify(o)" '"[\"err\",\"string\",\"invalid window path https://example.com/\"]"'
js main "localStorage.setItem('shared', 'from main'); 1" >/dev/null
wait_for settings "localStorage.getItem('shared')" '"from main"'
pass "local storage is shared between windows"
call settings granted_elsewhere granted "{path: '$work/exports/brevane-logs.json'}"
outcome settings granted_elsewhere "JSON.stringify(o)" '"[\"ok\",false]"'
call settings emit_all shell:event.emit '{event: "probe-event", payload: {from: "settings"}}'
outcome settings emit_all "JSON.stringify(o)" '"[\"ok\",null]"'
has_event main probe-event '{from: "settings"}'
pass "page emit reaches every window"

# A further main window gets its own menu bar; its accelerator reaches that window only.
call main create_main shell:window.create '{label: "window-1", path: "/", title: "Brevane", width: 900, height: 700, minWidth: 800, minHeight: 600, titleBarStyle: "overlay", hiddenTitle: true}'
outcome main create_main "JSON.stringify(o)" '"[\"ok\",null]"'
wait_for window-1 "window.__probe !== undefined && window.__probe.ready === true" true
e2e_focus window-1
xdotool key --clearmodifiers ctrl+n
has_event window-1 menu-action '"new-window"'
check "the other window's page did not get the pick" main \
  "window.__probe.events.some(e => e.payload === 'new-window')" false
call window-1 minimize_allowed shell:window.is_maximized '{}'
outcome window-1 minimize_allowed "JSON.stringify(o)" '"[\"ok\",false]"'
request close window-1 || fail "close window-1: $REPLY_TEXT"
has_event main probe-event '"close-requested window-1"'
pass "a further main window: own menu bar, closes for good"

# Close requests reach the window-event handler: the probe keeps main (hidden), settings closes.
request close main || fail "close main: $REPLY_TEXT"
has_event main probe-event '"close-requested main"'
request windows || fail "windows: $REPLY_TEXT"
[ "$REPLY_TEXT" = '[{"label":"main","visible":false},{"label":"settings","visible":true}]' ] ||
  fail "after closing main: $REPLY_TEXT"
pass "close of main went through the handler, which hid it"

# The tray: its item registered with the host, and a pick from its menu reaches the pick handlers as a
# tray pick (the probe then shows main again).
read -r -t 10 line <&8 && [ "$line" = registered ] || fail "the tray item did not register (got: ${line:-nothing})"
call settings tray tray_visible '{}'
outcome settings tray "JSON.stringify(o)" '"[\"ok\",true]"'
echo "click Open Brevane" >&7
read -r -t 10 line <&8 && [ "$line" = "clicked Open Brevane" ] || fail "tray click: ${line:-no answer}"
has_event main tray-pick '"tray-open"'
request windows || fail "windows: $REPLY_TEXT"
[ "$REPLY_TEXT" = '[{"label":"main","visible":true},{"label":"settings","visible":true}]' ] ||
  fail "after the tray's Open Brevane: $REPLY_TEXT"
pass "the tray's Open Brevane shows main again"
request close settings || fail "close settings: $REPLY_TEXT"
sleep 0.5
request windows || fail "windows: $REPLY_TEXT"
[ "$REPLY_TEXT" = '[{"label":"main","visible":true}]' ] || fail "after closing settings: $REPLY_TEXT"
pass "settings closed for good"

# The tray's Exit ends the probe with 0.
echo "click Exit" >&7
read -r -t 10 line <&8 && [ "$line" = "clicked Exit" ] || fail "tray click: ${line:-no answer}"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit code $status"
pass "exit 0"
