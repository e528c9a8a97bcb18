#!/usr/bin/env bash
# End-to-end test of the program's descriptors (a test build): with the service listening, a connection to
# it open and the database in use, a second main window and the settings window are opened, which starts
# a web process for each. No child process (the web and network processes, the `claude` of the
# registration) holds the listening socket, a connection of the service, or a file of the store; the
# program itself holds them all, so the check sees what it looks for.
# Usage: descriptors_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"
# The registration's `claude` lists what it was handed before it answers.
e2e_fake_tool claude <<EOF
#!/bin/sh
for fd in /proc/\$\$/fd/*; do readlink "\$fd"; done >"$work/claude.fds.part"
mv "$work/claude.fds.part" "$work/claude.fds"
exit 0
EOF

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program"
e2e_start "$out/descriptors_e2e.stderr" "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main "window.__BREVANE__ !== undefined && document.readyState === 'complete'" true

# A stored record (the write-ahead log and its index in use) and a connection the service keeps open.
curl -sf -o /dev/null -H 'Content-Type: application/json' \
  -d '{"projectId":"fd-e2e","logs":[{"bucket":"api","level":"info","message":"m","timestamp":1700000000000}]}' \
  "http://127.0.0.1:$E2E_PORT/logs" || fail "POST /logs"
exec {held}<>"/dev/tcp/127.0.0.1/$E2E_PORT"
sleep 0.5

call main second shell:window.create '{label: "window-1", path: "/", title: "Brevane", width: 900, height: 700}'
outcome main second 'o[0]' '"ok"'
call main settings shell:window.create '{label: "settings", path: "/settings", title: "Settings", width: 750, height: 650}'
outcome main settings 'o[0]' '"ok"'
wait_for window-1 "document.readyState" '"complete"'
wait_for settings "document.readyState" '"complete"'
for _ in $(seq 1 100); do
  [ -s "$work/claude.fds" ] && break
  sleep 0.1
done
[ -s "$work/claude.fds" ] || fail "the registration never ran claude"

# The service's sockets by inode: the listener and every connection from or to its port.
port_hex=$(printf '%04X' "$E2E_PORT")
mapfile -t service_sockets < <(awk -v p=":$port_hex" 'NR > 1 && (substr($2, length($2) - 4) == p || substr($3, length($3) - 4) == p) { print "socket:[" $10 "]" }' /proc/net/tcp /proc/net/tcp6)
[ "${#service_sockets[@]}" -ge 3 ] || fail "expected the listener and both ends of a connection, got: ${service_sockets[*]}"
store=$XDG_DATA_HOME/brevane

# what_it_holds <fd links>: the service's sockets and the store's files among them.
what_it_holds() {
  local link s
  while IFS= read -r link; do
    for s in "${service_sockets[@]}"; do [ "$link" = "$s" ] && echo "$link"; done
    case "$link" in "$store"/*) echo "$link" ;; esac
  done
}
fd_links() {  # fd_links <pid>
  local fd
  for fd in /proc/"$1"/fd/*; do readlink "$fd" 2>/dev/null || true; done
}
descendants() {  # descendants <pid>: every process below it
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

own=$(fd_links "$app_pid" | what_it_holds | sort -u)
for expected in "$store/brevane.db" "$store/brevane.db-wal"; do
  grep -qxF "$expected" <<<"$own" || fail "the program does not hold $expected (it holds: $own)"
done
[ "$(grep -c '^socket:' <<<"$own")" -ge 2 ] || fail "the program does not hold the listener and a connection: $own"
pass "the program holds the listener, a connection and the store's files"

mapfile -t children < <(descendants "$app_pid")
names=()
for pid in "${children[@]}"; do names+=("$(cat /proc/"$pid"/comm 2>/dev/null || echo gone)"); done
web_processes=$(printf '%s\n' "${names[@]}" | grep -c '^WebKitWebProces' || true)
[ "$web_processes" -ge 3 ] || fail "expected a web process for each of the three windows, children: ${names[*]}"
leaks=
for i in "${!children[@]}"; do
  held_here=$(fd_links "${children[$i]}" | what_it_holds | sort -u | tr '\n' ' ')
  [ -z "$held_here" ] || leaks+="${names[$i]} (${children[$i]}): $held_here; "
done
held_by_claude=$(what_it_holds <"$work/claude.fds" | sort -u | tr '\n' ' ')
[ -z "$held_by_claude" ] || leaks+="claude: $held_by_claude; "
[ -z "$leaks" ] || fail "child processes hold the program's descriptors: $leaks"
pass "no child process holds the listener, a connection or the store (${#children[@]} children: ${names[*]}; claude)"

exec {held}>&-
e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
