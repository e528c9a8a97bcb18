#!/usr/bin/env bash
# The write-ahead log of the real program after a large burst: the program (a test build) shows a
# project's All Logs, following, while records are posted into that project as fast as the service takes
# them, while `searchers` clients search a word no record holds through GET /api/logs one after another
# (each a full scan of the project, as a person searching while a backfill runs); then a third of the
# records is cleared (the bucket "worker", as the window's Clear does) and nothing more is written.
# Prints the -wal file's size once a second through the burst and the pause,
# the largest, and the database file's size. Not run by CI.
#
# Usage: bench/wal_burst.sh <brevane_desktop> <output folder> [records, default 300000] [pause s, default 30]
#          [searchers, default 2]
# It binds the service's port: run it under its own display and in a private network namespace, e.g.
#   unshare -n bash -c 'ip link set lo up && dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
#     bench/wal_burst.sh build/release/brevane_desktop /tmp/wal 300000'
set -uo pipefail
program=$1
out=$2
records=${3:-300000}
pause=${4:-30}
searchers=${5:-2}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"
set -e
e2e_begin "$out"
e2e_start "$out/wal.stderr" "$program"
# The program's line per stored record, dropped by grep: a shell loop would not keep up with the burst.
mkfifo "$work/answers.fifo"
exec {raw}<&"$app_out"
grep --line-buffered -v '^\[LOG\] Inserted log ' <&"$raw" >"$work/answers.fifo" &
e2e_track_pid $!
exec {app_out}<"$work/answers.fifo"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main 'document.readyState === "complete" && document.querySelector("footer") !== null' true
db=$XDG_DATA_HOME/brevane/brevane.db
size() { stat -c %s "$1" 2>/dev/null || echo 0; }
mib() { echo "scale=1; $1 / 1048576" | bc; }

# One record first, so that the project and its All Logs exist, then the window on it.
curl -s -o /dev/null -H 'Content-Type: application/json' -X POST "http://127.0.0.1:$E2E_PORT/logs" \
  -d '{"projectId":"big","logs":[{"bucket":"api","level":"info","message":"first","timestamp":1}]}'
e2e_open_all_logs big
wait_for main 'document.querySelectorAll("tr[data-log-id]").length > 0' true

node - "$records" "$E2E_PORT" >"$out/post.log" 2>&1 <<'JS' &
const [records, port] = process.argv.slice(2).map(Number);
const words = ['request', 'handled', 'cache', 'miss', 'user', 'session', 'timeout', 'retry', 'disk', 'queue'];
const levels = ['debug', 'info', 'info', 'info', 'warn', 'error'];
const batch = 1000;
let next = 0;
async function client() {
  while (next < records) {
    const start = next;
    next += batch;
    const logs = [];
    for (let i = start; i < Math.min(start + batch, records); i++) {
      const message = Array.from({ length: 12 }, (_, k) => words[(i * 7 + k * 3) % words.length]).join(' ');
      logs.push({
        bucket: ['api', 'web', 'worker'][i % 3],
        level: levels[i % levels.length],
        message: `${message} #${i}`,
        timestamp: Date.now(),
        tags: { region: ['eu', 'us', 'ap'][i % 3], host: `h${i % 17}` },
        context: { requestId: `r-${i}`, durationMs: i % 997, path: `/v1/items/${i % 501}` },
      });
    }
    const res = await fetch(`http://127.0.0.1:${port}/logs`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ projectId: 'big', logs }),
    });
    if (!res.ok) console.error(`status ${res.status}`);
  }
}
const t0 = Date.now();
await Promise.all([client(), client(), client(), client()]);
console.log(`posted ${records} records in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
JS
poster=$!
e2e_track_pid "$poster"
searches=$work/searches
: >"$searches"
for _ in $(seq 1 "$searchers"); do
  (while kill -0 "$poster" 2>/dev/null; do
    curl -s -o /dev/null "http://127.0.0.1:$E2E_PORT/api/logs?projectId=big&search=zeppelin" && echo >>"$searches"
  done) &
  e2e_track_pid $!
done
largest=0
t=0
while kill -0 "$poster" 2>/dev/null; do
  w=$(size "$db-wal")
  [ "$w" -gt "$largest" ] && largest=$w
  echo "burst +${t}s  -wal $(mib "$w") MiB"
  sleep 1
  t=$((t + 1))
done
cat "$out/post.log"
echo "searches answered during the burst: $(wc -l <"$searches")"
call main clear clear_logs '{projectId: "big", bucketId: "big:worker"}'
t=0
while js main "window.__e2e.out.clear === null" && [ "$REPLY_TEXT" = true ]; do
  w=$(size "$db-wal")
  [ "$w" -gt "$largest" ] && largest=$w
  echo "clear +${t}s  -wal $(mib "$w") MiB"
  sleep 1
  t=$((t + 1))
done
js main "JSON.stringify(window.__e2e.out.clear)"
echo "cleared: $REPLY_TEXT"
for s in $(seq 1 "$pause"); do
  sleep 1
  w=$(size "$db-wal")
  [ "$w" -gt "$largest" ] && largest=$w
  echo "pause +${s}s  -wal $(mib "$w") MiB"
done
echo "largest -wal $(mib "$largest") MiB; after a pause of ${pause} s: -wal $(mib "$(size "$db-wal")") MiB, database $(mib "$(size "$db")") MiB"
e2e_stop
