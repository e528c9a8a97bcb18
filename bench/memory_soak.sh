#!/usr/bin/env bash
# The memory soak of the real program: starts <build>/brevane_desktop under Xvfb with a private HOME, posts
# <rate> records/s to it for <seconds> and prints its resident memory and the growth per stored record
# after a minute of warm-up (http_bench --soak). Takes the port lock of the end-to-end tests.
# Usage: bench/memory_soak.sh <build-dir> [seconds=1800] [rate=3000]
# Run it under a display server and a session bus: dbus-run-session -- xvfb-run -a bench/memory_soak.sh ...
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-1800}
rate=${3:-3000}
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tests/e2e/lib.sh
source "$here/tests/e2e/lib.sh"

e2e_workdir
e2e_private_env
e2e_port_lock
"$build/brevane_desktop" >/dev/null 2>"$work/stderr" 9>&- &
app_pid=$!
for _ in $(seq 100); do
  e2e_port_taken && break
  sleep 0.1
done
e2e_port_taken || fail "the program did not open its port"
sleep 3  # the window and its page load
"$build/bench/http_bench" --soak "$app_pid" "$rate" "$seconds" 60
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
