# shellcheck shell=bash
# Shared by the end-to-end scripts that run a program of ours under Xvfb and drive it through its test
# hook (BREVANE_TEST_HOOK=1: one command a line on standard input, "<seq> ok|error <text>" on standard
# output). Source it from a bash script running with `set -euo pipefail`.
#
#   e2e_begin [out]             the start of every script: the folder <out> made, e2e_workdir,
#                               e2e_private_env and e2e_fake_claude
#   e2e_workdir                 a private folder $work (with run/ and bin/), removed at exit
#   e2e_private_env [home]      HOME (default $work), XDG folders and the hook flag, all under $work
#   e2e_fake_tool <name>        writes standard input to $work/bin/<name>, executable
#   e2e_fake_claude             the fake `claude`, first on PATH (what it records and answers: below)
#   e2e_port_lock               waits until no other real-program test holds the service's port
#   e2e_port_taken              whether something keeps listening on the port (30 s)
#   e2e_start <stderr> <cmd..>  starts the program; app_pid, app_in, app_out; its stderr goes to <stderr>
#   e2e_drop_record_lines       from now on the program's line per stored record is read and dropped
#   e2e_track_pid <pid>         another process to end at exit
#   e2e_stop [code]             asks it to exit and waits for it; E2E_EXIT_CODE gets its exit code
#   request <hook command..>    one hook command; REPLY_TEXT gets the answer; status 1 on an error answer
#   has_line / wait_for_line <text>  whether / until the program printed this line on standard output
#   js <label> <script>         evaluates in a window; wait_for/check compare the JSON answer
#   e2e_open_all_logs <project> opens the project's "All Logs" filter in the main window, once it exists
#   call <label> <key> <command> <args JS> / outcome <label> <key> <expression over o> <expected JSON>
#   listen_events <label> <event>.. / has_event <label> <event> <payload JS>
#   fail <text> / pass <text>   the verdict lines; fail ends the script with the programs' stderr tails
#   e2e_origin <label>          ox, oy: where the window's view starts on the screen
#   e2e_focus <label>           focuses the window through its X11 id
#   e2e_right_click <x> <y>     right-clicks there and waits for the menu
#   e2e_screenshot <label> <file> the window as it shows on the screen
#   e2e_screenshot_view <label> <file> its page alone (also right under a window manager)

E2E_PORT=17655
E2E_LOCK_FILE=${TMPDIR:-/tmp}/brevane-e2e-port-$E2E_PORT.lock
E2E_STDERR_FILES=()
E2E_PIDS=()
app_pid=
seq=0
REPLY_TEXT=
stdout_lines=()

_e2e_cleanup() {
  local pid
  for pid in ${app_pid:+"$app_pid"} ${E2E_PIDS[@]+"${E2E_PIDS[@]}"}; do kill "$pid" 2>/dev/null || true; done
  # The web processes may still write their caches for a moment after the program ended; the verdict
  # is already given, so a folder that does not go at once is retried and never fails the test.
  if [ -n "${work:-}" ]; then
    rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work" 2>/dev/null; } || true
  fi
}
trap _e2e_cleanup EXIT

e2e_track_pid() { E2E_PIDS+=("$1"); }

fail() {
  echo "FAIL - $*" >&2
  local f
  for f in ${E2E_STDERR_FILES[@]+"${E2E_STDERR_FILES[@]}"}; do
    [ -e "$f" ] || continue
    echo "--- $(basename "$f") (tail)" >&2
    tail -n 30 "$f" >&2
  done
  exit 1
}
pass() { echo "ok - $*"; }

e2e_workdir() {
  work=$(mktemp -d)
  mkdir -m 0700 "$work/run" "$work/bin"
}

e2e_private_env() {
  export HOME=${1:-$work} XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
  export XDG_RUNTIME_DIR=$work/run BREVANE_TEST_HOOK=1 NO_AT_BRIDGE=1
  # The program keeps a script engine option it finds set; the tests look for the one it sets itself.
  unset JSC_useFTLJIT
  mkdir -p "$HOME"
}

e2e_fake_tool() {
  cat >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}

# The fake `claude`. Every call appends its arguments as one line to $work/claude.log, writes them one a
# line to $work/claude.args and its standard input to $work/claude.stdin. "mcp add" fails with the text of
# $work/claude.refuse when that file exists, and otherwise registers ($work/claude.registered) and prints
# "registered"; "mcp get" succeeds while registered, which it is from the start; anything else succeeds.
e2e_fake_claude() {
  e2e_fake_tool claude <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/claude.log"
printf '%s\n' "\$@" >"$work/claude.args"
cat >"$work/claude.stdin"
case "\$1 \$2" in
  "mcp add")
    if [ -e "$work/claude.refuse" ]; then cat "$work/claude.refuse" >&2; exit 1; fi
    touch "$work/claude.registered"
    echo registered ;;
  "mcp get") [ -e "$work/claude.registered" ] || exit 1 ;;
esac
exit 0
EOF
  touch "$work/claude.registered"
  export PATH="$work/bin:$PATH"
}

e2e_begin() {
  [ -z "${1:-}" ] || mkdir -p "$1"
  e2e_workdir
  e2e_private_env
  e2e_fake_claude
}

# Every program of ours binds the service's port, so one real-program test at a time on this machine,
# whichever checkout or build runs it. The lock is held on fd 9 until the script ends.
e2e_port_lock() {
  exec 9>"$E2E_LOCK_FILE"
  flock -w 1200 9 || fail "another end-to-end test kept port $E2E_PORT for 20 minutes ($E2E_LOCK_FILE)"
}

# The previous test's program may still be on its way out when the lock passes: give it up to 30 s.
e2e_port_taken() {
  local tries=0
  while (exec 3<>"/dev/tcp/127.0.0.1/$E2E_PORT") 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -ge 60 ] && return 0
    sleep 0.5
  done
  return 1
}

e2e_start() {
  local stderr_file=$1
  shift
  E2E_STDERR_FILES+=("$stderr_file")
  stdout_lines=()
  # The lock's fd is not handed down, so that a program left running cannot keep it.
  coproc APP { exec "$@" 2>"$stderr_file" 9>&-; }
  app_pid=$APP_PID
  app_in=${APP[1]}
  app_out=${APP[0]}
}

# The program prints a line for every stored record. A long stream fills the pipe between reads of the
# hook's answers, and the program then waits on its output with the store's lock held: from here on those
# lines are read and dropped as they come, and the hook's answers reach app_out through a pipe of their own.
e2e_drop_record_lines() {
  local raw
  mkfifo "$work/answers.fifo"
  # A coprocess's descriptors do not reach subshells; a copy of one does.
  exec {raw}<&"$app_out"
  (while IFS= read -r line; do
    case "$line" in "[LOG] Inserted log "*) ;; *) printf '%s\n' "$line" ;; esac
  done) <&"$raw" >"$work/answers.fifo" &
  e2e_track_pid $!
  exec {app_out}<"$work/answers.fifo"
}

# Sends one hook command; REPLY_TEXT gets the answer. The program's other output lines go to stdout_lines.
request() {
  seq=$((seq + 1))
  echo "$seq $*" >&"$app_in"
  local line
  while read -r -t 30 line <&"$app_out"; do
    case "$line" in
      "$seq ok "*) REPLY_TEXT=${line#"$seq ok "}; return 0 ;;
      "$seq error "*) REPLY_TEXT=${line#"$seq error "}; return 1 ;;
      *) stdout_lines+=("$line") ;;
    esac
  done
  fail "no answer to: $*"
}

# e2e_open_all_logs <project>: waits up to 30 s for the project's "All Logs" filter (a posted batch is
# stored a moment after its answer, and the filter with it), then opens it in the main window.
e2e_open_all_logs() {
  local filter
  for _ in $(seq 1 100); do
    call main filters get_filters "{projectId: \"$1\"}"
    sleep 0.3
    js main "((window.__e2e.out.filters || [])[1] || []).some(f => f.name === 'All Logs')"
    [ "$REPLY_TEXT" = true ] && break
  done
  js main "window.__e2e.out.filters[1].find(f => f.name === 'All Logs').id" || fail "no All Logs filter in $1"
  filter=${REPLY_TEXT//\"/}
  js main "history.pushState({}, '', '/project/$1/$filter'); dispatchEvent(new PopStateEvent('popstate')); 1" >/dev/null
}

# has_line <text>: whether the program printed exactly this line so far (read along with the answers).
has_line() {
  local l
  for l in ${stdout_lines[@]+"${stdout_lines[@]}"}; do [ "$l" = "$1" ] && return 0; done
  return 1
}

# wait_for_line <text>: reads the program's output for up to 10 s until it printed this line.
wait_for_line() {
  local line status deadline=$((SECONDS + 10))
  has_line "$1" && return 0
  while [ "$SECONDS" -lt "$deadline" ]; do
    status=0
    read -r -t 1 line <&"$app_out" || status=$?
    [ "$status" -gt 128 ] && continue  # nothing within the second
    [ "$status" -ne 0 ] && break       # the program closed its output
    stdout_lines+=("$line")
    [ "$line" = "$1" ] && return 0
  done
  fail "the program did not print: $1"
}

e2e_stop() {
  request exit "${1:-0}" || fail "exit: $REPLY_TEXT"
  E2E_EXIT_CODE=0
  wait "$app_pid" || E2E_EXIT_CODE=$?
  app_pid=
}

js() { request eval "$@"; }

# wait_for <label> <expression> <expected JSON>: polls the page for up to 20 s.
wait_for() {
  local i
  for i in $(seq 1 100); do
    if js "$1" "$2" && [ "$REPLY_TEXT" = "$3" ]; then return 0; fi
    sleep 0.2
  done
  fail "timed out waiting in $1 for: $2 (last answer: $REPLY_TEXT)"
}

check() {  # check <name> <label> <expression> <expected JSON>
  js "$2" "$3" || fail "$1: $REPLY_TEXT"
  [ "$REPLY_TEXT" = "$4" ] || fail "$1: got $REPLY_TEXT, expected $4"
  pass "$1"
}

# call <label> <key> <command> <args JS>: invokes in the window; the outcome lands in window.__e2e.out[key]
# as ["ok", value] or ["err", typeof reason, reason].
call() {
  js "$1" "window.__e2e = window.__e2e || {out: {}}; window.__e2e.out['$2'] = null; window.__BREVANE__.invoke('$3', $4).then(v => window.__e2e.out['$2'] = ['ok', v], e => window.__e2e.out['$2'] = ['err', typeof e, e]); 1" ||
    fail "$2: $REPLY_TEXT"
}

outcome() {  # outcome <label> <key> <JS expression over the outcome o> <expected JSON>
  wait_for "$1" "(o => o === null || o === undefined ? null : ($3))(window.__e2e.out['$2'])" "$4"
  pass "$2"
}

# listen_events <label> <event>...: from now on the window records these events in window.__e2e.events.
listen_events() {
  local label=$1 event script="window.__e2e = window.__e2e || {out: {}}; window.__e2e.events = window.__e2e.events || [];"
  shift
  for event in "$@"; do
    script+=" window.__BREVANE__.listen('$event', m => window.__e2e.events.push({event: m.event, payload: m.payload}));"
  done
  js "$label" "$script 1" || fail "listening in $label: $REPLY_TEXT"
}

# has_event <label> <event> <payload JS expression>: waits until the window recorded this event (in
# E2E_EVENTS, a page's own record of the same shape when it keeps one).
has_event() {
  wait_for "$1" "${E2E_EVENTS:-window.__e2e.events}.some(e => e.event === '$2' && JSON.stringify(e.payload) === JSON.stringify($3))" true
}

e2e_origin() {
  request origin "$1" || fail "origin: $REPLY_TEXT"
  ox=$(echo "$REPLY_TEXT" | sed -E 's/.*"x":(-?[0-9]+).*/\1/')
  oy=$(echo "$REPLY_TEXT" | sed -E 's/.*"y":(-?[0-9]+).*/\1/')
}

# No window manager runs under Xvfb: focusing a window does not raise it, so both are asked for.
e2e_focus() {
  request xid "$1" || fail "xid $1: $REPLY_TEXT"
  xdotool windowraise "$REPLY_TEXT" windowfocus --sync "$REPLY_TEXT"
  sleep 0.3
}

# e2e_right_click <x> <y>: right-clicks at this screen position and waits up to 5 s for a menu to show
# (one more window mapped on the display).
e2e_right_click() {
  local before i
  before=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)
  xdotool mousemove "$1" "$2" click 3
  for i in $(seq 1 50); do
    if [ "$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)" -gt "$before" ]; then
      sleep 0.3  # painted, for the screenshots taken next
      return 0
    fi
    sleep 0.1
  done
  fail "no menu showed after a right click at $1,$2"
}

# e2e_screenshot <label> <file>: the window raised and cut out of the screen once two captures in a row
# agree, so that a part it was covering has been painted again (a capture of the window itself can come
# out black).
e2e_screenshot() {
  request xid "$1" || fail "xid $1: $REPLY_TEXT"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  xdotool windowraise "$REPLY_TEXT"
  eval "$(xdotool getwindowgeometry --shell "$REPLY_TEXT")"
  _e2e_capture "${WIDTH}x${HEIGHT}+${X}+${Y}" "$2"
}

# e2e_screenshot_view <label> <file>: the same for the window's page alone. Under a window manager, which
# puts a frame around the window, xdotool reports the window's position without the frame's offset.
e2e_screenshot_view() {
  request xid "$1" || fail "xid $1: $REPLY_TEXT"
  xdotool windowraise "$REPLY_TEXT"
  e2e_origin "$1"
  js "$1" "innerWidth + 'x' + innerHeight" || fail "view size of $1: $REPLY_TEXT"
  _e2e_capture "${REPLY_TEXT//\"/}+${ox}+${oy}" "$2"
}

_e2e_capture() {  # _e2e_capture <geometry> <file>
  local i previous='' current
  for i in $(seq 1 20); do
    sleep 0.3
    import -window root -crop "$1" +repage "$work/screenshot.ppm"
    current=$(md5sum <"$work/screenshot.ppm")
    [ "$current" = "$previous" ] && break
    previous=$current
  done
  convert "$work/screenshot.ppm" "$2"
}
