#!/usr/bin/env bash
# End-to-end test of the program's start-up and end: runs the real binary under its own display and
# session bus with a temporary HOME and a fake `claude` on PATH, drives it through the test hook.
# Usage: tests/app_e2e.sh (BUILD_DIR selects the build, default build/debug).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/debug}
binary=$(realpath "$build_dir/brevane_desktop")
# -noreset: the program starts twice, and an X server resets when its last client leaves, refusing
# clients meanwhile.
if [ -z "${BREVANE_E2E_INNER:-}" ]; then
  exec env BREVANE_E2E_INNER=1 NO_AT_BRIDGE=1 dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$0" "$@"
fi

# shellcheck source=tests/e2e/lib.sh
source tests/e2e/lib.sh
e2e_begin
e2e_port_lock

# 1. Without any per-user data directory the program stops with the database line and code 1. (A relative
# XDG_DATA_HOME does not count as one; the web view, created first, keeps its data under $work.)
E2E_STDERR_FILES+=("$work/nodata.stderr")
set +e
(cd "$work" && env -u HOME -u BREVANE_TEST_HOOK XDG_DATA_HOME=relative PATH="$work/bin:$PATH" XDG_RUNTIME_DIR="$work/run" \
  XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" \
  timeout 30 "$binary" >"$work/nodata.stdout" 2>"$work/nodata.stderr" </dev/null)
code=$?
set -e
[ "$code" = 1 ] || fail "no data directory: exit code $code, expected 1"
grep -qx "Failed to initialize database: Could not find data directory" "$work/nodata.stderr" ||
  fail "no data directory: missing the fatal line"
pass "no data directory stops with its line and exit code 1"

# 2. A normal start, driven through the test hook.
e2e_private_env "$work/home"
unset XDG_DATA_HOME
port_was_free=1
if e2e_port_taken; then port_was_free=0; echo "# port 17655 is taken: the listening check is skipped"; fi

e2e_start "$work/app.stderr" env PATH="$work/bin:$PATH" "$binary"

request windows || fail "windows: $REPLY_TEXT"
[ "$REPLY_TEXT" = '[{"label":"main","visible":true}]' ] || fail "windows after start: $REPLY_TEXT"
pass "main window shown at start"

db_line="Database initialized at: $HOME/.local/share/brevane/brevane.db"
has_line "$db_line" || fail "missing: $db_line"
pass "database created at start"
[ -f "$HOME/.local/share/brevane/brevane.db" ] || fail "no database file"

if [ "$port_was_free" = 1 ]; then
  for _ in $(seq 1 50); do
    has_line "Brevane HTTP server listening on http://127.0.0.1:17655" && break
    request windows >/dev/null || true
    sleep 0.1
  done
  has_line "Brevane HTTP server listening on http://127.0.0.1:17655" || fail "no listening line"
  pass "HTTP server thread listening"
fi

# The registration runs about 2 s after the start, with the fixed line and nothing on standard input.
for _ in $(seq 1 100); do
  [ -s "$work/claude.args" ] && break
  sleep 0.1
done
[ -s "$work/claude.args" ] || fail "claude was never run"
sleep 0.2
expected=$'mcp\nadd\nbrevane\n--transport\nhttp\nhttp://localhost:17655/mcp\n--scope\nuser'
[ "$(cat "$work/claude.args")" = "$expected" ] || fail "claude arguments: $(tr '\n' ' ' <"$work/claude.args")"
[ ! -s "$work/claude.stdin" ] || fail "claude read something on standard input"
pass "registration line run once with empty standard input"

# Closing main keeps it (hidden, or minimised when no tray host runs, as here); the program runs on.
request close main || fail "close: $REPLY_TEXT"
sleep 0.5
request windows || fail "windows after close: $REPLY_TEXT"
case "$REPLY_TEXT" in
  '[{"label":"main",'*) pass "closing main keeps it alive" ;;
  *) fail "main gone after close: $REPLY_TEXT" ;;
esac

# The application's exit ends the process with its code while the background threads still run.
request exit 0 || fail "exit: $REPLY_TEXT"
set +e
for _ in $(seq 1 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$app_pid"
code=$?
set -e
app_pid=
[ "$code" = 0 ] || fail "exit code $code, expected 0"
pass "exit ends the process with code 0"

# What the program wrote up to its exit answer (read along with the answers), the tool's run included.
if has_line "registered"; then fail "the tool's output reached ours"; fi
grep -qx "registered" "$work/app.stderr" && fail "the tool's output reached our standard error"
pass "nothing printed about the registration"
