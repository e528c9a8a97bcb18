#!/usr/bin/env bash
# A rare word typed into the search field of the real program, at a person's speed, in a large project:
# starts a test build under a window manager with a private HOME, stores <records> records in one project
# (posted in big batches; a few rare words each in 27 old records), opens its "All Logs", then types each
# rare word key by key (<delay> ms apart) and prints name=value lines per word: the same search through
# GET /api/logs, the time from the last key to the first matching row in view and to the matching count in
# the header, and the CPU the program (its main process: the store and the commands) used from the first
# key until it was idle again.
# Never run by ctest. Run it inside a private network namespace, under a display and a session bus:
#   unshare -n bash -c 'ip link set lo up && exec "$@"' bash dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
#     bench/typed_search_bench.sh build/debug [records=300000] [delay=200]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
records=${2:-300000}
delay=${3:-200}
words=(zeppelin quokkas marzipan)
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tests/e2e/lib.sh
source "$here/tests/e2e/lib.sh"

e2e_workdir
e2e_private_env
e2e_port_taken && fail "port $E2E_PORT is taken: run this inside its own network namespace"
openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
e2e_track_pid $!
e2e_start "$work/stderr" "$build/brevane_desktop"
e2e_drop_record_lines
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main 'document.readyState === "complete" && document.querySelector("footer") !== null' true

# Application-like records over three days; each rare word in 27 records of the older half, so that none
# is among the rows the view has loaded and only the backend's answer can show them.
started=$(date +%s.%N)
RECORDS=$records WORDS="${words[*]}" node -e '
  const total = Number(process.env.RECORDS), words = process.env.WORDS.split(" ");
  const vocab = ["request", "served", "user", "session", "cache", "miss", "hit", "timeout", "retry", "query",
    "order", "payment", "accepted", "rejected", "worker", "queue", "latency", "ms", "connection", "opened",
    "closed", "token", "refreshed", "upload", "finished", "started", "job", "scheduled", "database", "slow"];
  const rare = new Map();
  let seed = 7;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (const word of words) for (let i = 0; i < 27; i++) rare.set(Math.floor(random() * total * 0.5), word);
  const start = Date.now() - 3 * 86400000, step = (3 * 86400000) / total;
  const levels = ["info", "info", "info", "debug", "warn", "error"];
  const batch = 5000;
  async function post(from) {
    const logs = [];
    for (let i = from; i < Math.min(total, from + batch); i++) {
      const parts = [];
      for (let w = 0; w < 8; w++) parts.push(vocab[Math.floor(random() * vocab.length)]);
      if (rare.has(i)) parts.splice(3, 0, rare.get(i));
      logs.push({ bucket: ["api", "web", "jobs"][i % 3], level: levels[i % levels.length], message: parts.join(" ") + " #" + i,
        timestamp: Math.floor(start + i * step), tags: { region: ["eu", "us"][i % 2] }, context: { n: i } });
    }
    const r = await fetch("http://127.0.0.1:17655/logs", { method: "POST", headers: { "content-type": "application/json" },
      body: JSON.stringify({ projectId: "big", logs }) });
    if (!r.ok) throw new Error("POST answered " + r.status);
  }
  (async () => { for (let from = 0; from < total; from += batch * 2) await Promise.all([post(from), post(from + batch)]); })()
    .then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
'
echo "records=$records"
echo "post_seconds=$(echo "$(date +%s.%N) - $started" | bc)"
e2e_open_all_logs big
wait_for main 'document.querySelectorAll("tr[data-log-id]").length > 0' true
for _ in $(seq 1 100); do
  js main '[...document.querySelectorAll("[aria-live=polite]")].some(e => e.textContent === "'"$(printf "%'d" "$records")"' logs")'
  [ "$REPLY_TEXT" = true ] && break
  sleep 0.3
done

# One read of the whole project (a search that matches nothing), first to its end, then cancelled 50 ms
# after it was sent: how long each took to answer, and what the cancelled one answered.
read_js() {
  echo "window.__read = null; window.__readStart = performance.now();
    window.__BREVANE__.invoke('get_log_count', { params: { projectId: 'big', filterConfig: { messageSearch: 'absent$1' } } }, { callId: 'bench-$1' })
      .then((v) => { window.__read = ['ok', v, Math.round(performance.now() - window.__readStart)]; },
            (e) => { window.__read = ['err', String(e), Math.round(performance.now() - window.__readStart)]; });
    ${2:-} 1" | tr '\n' ' '
}
js main "$(read_js 1)" >/dev/null
wait_for main 'window.__read !== null && window.__read[0]' '"ok"'
js main 'window.__read[2]' && echo "full_read_ms=$REPLY_TEXT"
js main "$(read_js 2 "setTimeout(() => window.__BREVANE__.invoke('cancel_call', { callId: 'bench-2' }).then((v) => { window.__cancelled = v; }, (e) => { window.__cancelled = String(e); }), 50);")" >/dev/null
for _ in $(seq 1 100); do js main 'window.__read !== null'; [ "$REPLY_TEXT" = true ] && break; sleep 0.1; done
js main 'JSON.stringify([window.__cancelled, window.__read])' && echo "cancelled_read=$REPLY_TEXT"

# As typing does it, without the page's pause: eight reads of the whole project 40 ms apart, each one sent
# cancelling the one before; how long the last one takes to answer, beside a read of its own alone.
superseded="(() => {
  const b = window.__superseded = { last: null };
  const read = (i) => window.__BREVANE__.invoke('get_log_count', { params: { projectId: 'big', filterConfig: { messageSearch: 'gone' + i } } }, { callId: 'sup-' + i });
  const drop = () => {};
  for (let i = 0; i < 8; i++) setTimeout(() => {
    if (i > 0) window.__BREVANE__.invoke('cancel_call', { callId: 'sup-' + (i - 1) }).catch(drop);
    const start = performance.now();
    const p = read(i);
    if (i === 7) p.then(() => { b.last = Math.round(performance.now() - start); }, drop); else p.catch(drop);
  }, 40 * i);
  return 1;
})()"
js main "${superseded//$'\n'/ }" >/dev/null
wait_for main 'window.__superseded.last !== null' true
js main 'window.__superseded.last' && echo "last_of_8_superseded_reads_ms=$REPLY_TEXT"

# Ticks of CPU the program (its main process: the store and the commands) used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
# Waits until the program is idle (under 2 ticks in half a second), at most 60 s.
wait_idle() {
  local a b
  for _ in $(seq 1 120); do
    a=$(cpu_ticks); sleep 0.5; b=$(cpu_ticks)
    [ $((b - a)) -lt 2 ] && return 0
  done
}

search_field='document.querySelector("input[aria-label=\"Search logs\"]")'
for word in "${words[@]}"; do
  wait_idle
  # The floor: the same rare word through GET /api/logs (one read of the whole project), the page idle.
  floor_s=$(curl -s -o /dev/null -w '%{time_total}' "http://127.0.0.1:$E2E_PORT/api/logs?projectId=big&search=$word&limit=200")
  echo "$word.api_logs_ms=$(echo "$floor_s * 1000 / 1" | bc)"
  wait_idle
  # The probe: each key's time, the first frame with a matching row in view, the first with the count.
  probe="(() => {
    const t = window.__typed = { keys: [], rows: null, count: null, word: '$word' };
    window.__typedKeys ??= document.addEventListener('keydown', () => window.__typed.keys.push(performance.now()), true) ?? 1;
    const frame = () => {
      if (window.__typed !== t) return;
      const now = performance.now();
      const done = t.keys.length === t.word.length;
      const rows = [...document.querySelectorAll('tr[data-log-id]')];
      if (done && t.rows === null && rows.length > 0 && rows.every((r) => r.textContent.includes(t.word))) t.rows = now;
      const counts = [...document.querySelectorAll('[aria-live=polite]')].map((e) => e.textContent);
      if (done && t.count === null && counts.includes('27 logs')) t.count = now;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    return 1;
  })()"
  # The hook takes one command a line.
  js main "${probe//$'\n'/ }" >/dev/null || fail "probe: $REPLY_TEXT"
  wait_for main "$search_field.focus(), document.activeElement === $search_field" true
  before=$(cpu_ticks)
  # xdotool spends half its delay on a key (a quarter after the press, a quarter after the release).
  xdotool type --delay "$((delay * 2))" "$word"
  wait_for main "window.__typed.rows !== null && window.__typed.count !== null" true
  wait_idle
  after=$(cpu_ticks)
  report="(() => {
    const t = window.__typed, last = t.keys[t.keys.length - 1];
    return [Math.round(t.rows - last), Math.round(t.count - last)];
  })()"
  js main "${report//$'\n'/ }" || fail "report: $REPLY_TEXT"
  IFS=, read -r rows_ms count_ms <<<"${REPLY_TEXT//[\[\]]/}"
  echo "$word.rows_after_last_key_ms=$rows_ms"
  echo "$word.count_after_last_key_ms=$count_ms"
  echo "$word.cpu_seconds=$(echo "scale=2; ($after - $before) / $(getconf CLK_TCK)" | bc)"
  # Back to the whole project for the next word.
  js main "(() => { const f = $search_field; f.select(); return 1; })()" >/dev/null
  xdotool key BackSpace
  wait_for main "document.querySelectorAll('tr[data-log-id]').length > 20" true
done
e2e_stop
