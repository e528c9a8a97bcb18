#!/usr/bin/env bash
# The log view of the real program at speed: starts a test build under a window manager with a private
# HOME, opens a project's "All Logs" (following), posts <rate> records/s as <posts> posts a second for
# <seconds>, and prints name=value lines: resident memory and CPU of the program, its web process and its
# network process, what the page itself saw (frames showing the header without rows, gaps between frames,
# script time per batch, row elements in the DOM) and the time from a POST's answer to its row in the table.
# Never run by ctest. BENCH_SAMPLES=<file> keeps the memory and CPU samples; BENCH_PERF=<file> records a
# perf profile of the program, BENCH_PERF_WEB=<file> one of its web process; BENCH_PAGE_JS=<expression> is
# run in the page before the stream (a variant to measure, or a probe that leaves its findings in
# window.__bench.extra); BENCH_WINDOW=hidden|minimised streams to a window nobody sees; BENCH_STDERR=<file>
# keeps its standard error; BENCH_FRAMES=0 leaves out the page's frame probe (an animation-frame loop that
# keeps the page rendering and holds memory of its own). Run it inside a private network namespace, under a
# display and a session bus:
#   unshare -n bash -c 'ip link set lo up && exec "$@"' bash dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
#     bench/real_view_bench.sh build/debug [seconds=120] [rate=1000] [posts=20]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-120}
rate=${3:-1000}
posts=${4:-20}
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

# BENCH_SEED_RECORDS=<n>: the project first receives n realistic records through POST /logs (batches of
# 5,000, eight at a time: messages of a dozen shapes, a context, three tags), stamped over the last three
# days, and the stream starts once all of them are stored.
if [ -n "${BENCH_SEED_RECORDS:-}" ]; then
  seed_start=$SECONDS
  node -e '
    const total = Number(process.argv[1]), per = 5000, span = 3 * 24 * 3600 * 1000, t0 = Date.now() - span;
    const routes = ["cart", "checkout", "login", "search", "orders"], regions = ["eu", "us", "ap"];
    const shapes = [
      (i, r) => `GET /v1/${r} 200 in ${i % 997} ms`, (i, r) => `POST /v1/${r} 201 in ${i % 613} ms for user u-${i % 4099}`,
      (i, r) => `cache lookup /v1/${r} hit=${i % 3 ? "true" : "false"}`, (i, r) => `slow request /v1/${r} took ${i % 2477} ms`,
      (i, r) => `request /v1/${r} failed: upstream timeout after ${i % 3001} ms`, (i) => `job ${i % 811} finished: ${i % 53} items processed`,
      (i) => `session s-${i % 7919} renewed for user u-${i % 4099}`, (i) => `payment ${i % 100003} authorized, amount ${i % 977}.${i % 100}`,
      (i) => `queue orders depth ${i % 211}, lag ${i % 37} s`, (i) => `user u-${i % 4099} signed in from ${regions[i % 3]}`,
      (i, r) => `retrying /v1/${r} (attempt ${i % 4} of 3)`, (i) => `connection pool size ${i % 64}, idle ${i % 17}`,
    ];
    const level = (i) => (i % 50 === 7 ? "error" : [3, 13, 23].includes(i % 50) ? "warn" : [1, 6, 11].includes(i % 25) ? "debug" : "info");
    const message = (i) => (i === total ? "seed end marker" : i % 37037 === 1000 ? `cache warmup hit zeppelin on shard ${i % 16}`
      : i % 43 === 5 ? `transaction rolled back after deadlock on table orders (${i % 97} waiters)` : shapes[i % 12](i, routes[i % 5]));
    const body = (from) => JSON.stringify({ projectId: "bench", logs: Array.from({ length: Math.min(per, total - from) }, (_, k) => {
      const i = from + k + 1;
      return { bucket: ["api", "web", "worker"][i % 3], level: level(i), message: message(i), timestamp: Math.round(t0 + (i * span) / total),
        context: { route: `/v1/${routes[i % 5]}`, ms: i % 997, request: { id: `req-${i}`, retries: i % 3 } },
        tags: { host: `web-${i % 12}`, region: regions[i % 3], route: routes[i % 5] }, traceId: (i * 2654435761).toString(16),
        userId: `u-${i % 4099}`, env: i % 10 ? "production" : "staging", appName: "shop", appVersion: `1.4.${i % 3}` };
    }) });
    let next = 0;
    const lane = async () => {
      while (next < total) {
        const from = next; next += per;
        for (;;) {
          const r = await fetch("http://127.0.0.1:17655/logs", { method: "POST", headers: { "content-type": "application/json" }, body: body(from) });
          await r.arrayBuffer();
          if (r.ok) break;
          await new Promise((f) => setTimeout(f, 200));
        }
      }
    };
    Promise.all(Array.from({ length: 8 }, lane)).then(async () => {
      for (;;) {
        const r = await fetch("http://127.0.0.1:17655/api/logs?projectId=bench&limit=1&search=" + encodeURIComponent("seed end marker"));
        const page = await r.json();
        if ((page.logs ?? page).length > 0) process.exit(0);
        await new Promise((f) => setTimeout(f, 500));
      }
    });
  ' "$BENCH_SEED_RECORDS" || fail "seeding $BENCH_SEED_RECORDS records"
  echo "seed_records=$BENCH_SEED_RECORDS"
  echo "seed_seconds=$((SECONDS - seed_start))"
fi

# The project with some rows, then its "All Logs" opened.
node -e '
  const logs = Array.from({ length: 600 }, (_, i) => ({ bucket: "api", level: "info", message: `seed ${i}`, timestamp: Date.now() }));
  fetch("http://127.0.0.1:17655/logs", { method: "POST", headers: { "content-type": "application/json" },
    body: JSON.stringify({ projectId: "bench", logs }) }).then((r) => process.exit(r.ok ? 0 : 1));
'
e2e_open_all_logs bench
wait_for main 'document.querySelectorAll("tr[data-log-id]").length > 0' true

# What the page sees: each frame, whether the table shows its header without rows, and the gap since the
# last frame; each row with a "lat-<n>" message, when it was first wholly in view; per batch, the time from
# its delivery to a message posted after the render it scheduled. A row comes as new elements, or in the
# elements of a row that went, its text rewritten. (The probe is sent as one line: no // comments in it.)
probe="(() => {
  const b = window.__bench = { frames: 0, headerOnly: 0, gaps: [], seen: {}, batch: [] };
  let last = performance.now();
  const frame = (t) => {
    b.frames++;
    if (t - last > 50) b.gaps.push(Math.round(t - last));
    last = t;
    if (document.querySelector('thead tr') && !document.querySelector('tr[data-log-id]')) b.headerOnly++;
    requestAnimationFrame(frame);
  };
  if (${BENCH_FRAMES:-1}) requestAnimationFrame(frame);
  const scroller = document.querySelector('[data-testid=log-scroller]');
  const inView = new IntersectionObserver((entries) => {
    for (const e of entries) {
      if (!e.isIntersecting) continue;
      const m = /lat-(\\d+)/.exec(e.target.textContent || '');
      if (m && !(m[1] in b.seen)) b.seen[m[1]] = Math.round(performance.timeOrigin + e.time);
      inView.unobserve(e.target);
    }
  }, { root: scroller, threshold: 1 });
  const watch = (n) => {
    if (n && n.nodeType === 1 && /lat-\\d+/.test(n.textContent || '')) inView.observe(n);
  };
  new MutationObserver((records) => {
    for (const r of records) {
      if (r.type === 'characterData') watch(r.target.parentElement && r.target.parentElement.closest('tr'));
      else for (const n of r.addedNodes) watch(n.nodeType === 1 ? n : n.parentElement && n.parentElement.closest('tr'));
    }
  }).observe(scroller, { subtree: true, childList: true, characterData: true });
  const channel = new MessageChannel();
  let t0 = 0;
  channel.port1.onmessage = () => b.batch.push(performance.now() - t0);
  window.__BREVANE__.listen('brevane-log-batch', () => { t0 = performance.now(); channel.port2.postMessage(null); });
  return 1;
})()"
# The hook takes one command a line.
js main "${probe//$'\n'/ }" >/dev/null || fail "the page's probe: $REPLY_TEXT"
# BENCH_PAGE_JS=<expression>: a variant of the page to measure (a style sheet, a paused tail), run once now;
# what it leaves in window.__bench.extra is printed as page_extra.
if [ -n "${BENCH_PAGE_JS:-}" ]; then
  js main "${BENCH_PAGE_JS//$'\n'/ }" >/dev/null || fail "BENCH_PAGE_JS: $REPLY_TEXT"
fi

# BENCH_WINDOW=hidden|minimised: the window is hidden (as its close button hides it to the tray) or
# minimised by the window manager for the whole stream, to measure what a window nobody sees costs.
case "${BENCH_WINDOW:-}" in
  "") ;;
  hidden) request hide main >/dev/null || fail "hide: $REPLY_TEXT" ;;
  minimised)
    request xid main >/dev/null || fail "xid: $REPLY_TEXT"
    xdotool windowminimize --sync "$REPLY_TEXT" || fail "the window manager did not minimise the window"
    ;;
  *) fail "BENCH_WINDOW is hidden or minimised, not $BENCH_WINDOW" ;;
esac

# A read that may go unanswered for a while under load: status 2 when no answer came within 20 s.
try_js() {
  seq=$((seq + 1))
  echo "$seq eval main $1" >&"$app_in"
  local line
  while read -r -t 20 line <&"$app_out"; do
    case "$line" in
      "$seq ok "*) REPLY_TEXT=${line#"$seq ok "}; return 0 ;;
      "$seq error "*) REPLY_TEXT=${line#"$seq error "}; return 1 ;;
    esac
  done
  return 2
}

# The processes: the program and the web and network processes it started.
pids() { ps -o pid=,comm= --ppid "$app_pid" | awk -v want="$1" '$2 ~ want { print $1; exit }'; }
web_pid=$(pids WebKitWebProces)
net_pid=$(pids WebKitNetworkPr)
[ -n "$web_pid" ] && [ -n "$net_pid" ] || fail "no web or network process under $app_pid"
rss() { awk '/^VmRSS/ { printf "%d", $2 / 1024 }' "/proc/$1/status"; }
# Proportional set size: pages shared between processes (the libraries all three map) counted once.
pss() { awk '/^Pss:/ { printf "%d", $2 / 1024 }' "/proc/$1/smaps_rollup"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The poster: <posts> posts a second, each of rate/posts records; the last record of each post is
# "lat-<n>" (the one a following table ends on: a row that scrolls past it is never in the page); every
# answer's time is written as "<n> <ms>".
node -e '
  const [rate, posts, seconds] = process.argv.slice(1).map(Number);
  const per = Math.max(1, Math.round(rate / posts));
  let n = 0, id = 0;
  const start = Date.now();
  const send = () => {
    const k = ++n;
    const logs = Array.from({ length: per }, (_, i) => ({
      bucket: i % 2 ? "api" : "web", level: i % 5 ? "info" : "error",
      message: i === per - 1 ? `lat-${k}` : `bench message ${++id} with some words in it`,
      timestamp: Date.now(), tags: i % 3 ? null : { env: "prod", region: "eu" },
      context: i % 7 ? null : { id, user: { name: "x" } },
    }));
    fetch("http://127.0.0.1:17655/logs", { method: "POST", headers: { "content-type": "application/json" },
      body: JSON.stringify({ projectId: "bench", logs }) })
      .then((r) => { if (r.ok) console.log(k, Date.now()); }, () => {});
  };
  // Posts still unanswered 5 s after the last one are left: the figures count the answered ones.
  const timer = setInterval(() => {
    if (Date.now() - start < seconds * 1000) return send();
    clearInterval(timer);
    setTimeout(() => process.exit(0), 5000);
  }, 1000 / posts);
' "$rate" "$posts" "$seconds" >"$work/answers" &
poster=$!
e2e_track_pid "$poster"
# BENCH_PERF=<file>: a CPU profile of the program itself (perf, call graphs) over the second half;
# BENCH_PERF_WEB=<file> the same of its web process.
perf_half() {
  (sleep $((seconds / 2)) && exec perf record -q -g -p "$1" -o "$2" -- sleep $((seconds / 2 - 5))) >/dev/null 2>&1 &
  e2e_track_pid $!
}
[ -n "${BENCH_PERF:-}" ] && perf_half "$app_pid" "$BENCH_PERF"
[ -n "${BENCH_PERF_WEB:-}" ] && perf_half "$web_pid" "$BENCH_PERF_WEB"

# Samples every BENCH_SAMPLE_S (10) s: "<t> <program rss> <web rss> <net rss> <program ticks> <web ticks> <net ticks>
# <program pss> <web pss> <net pss>".
load_start=$(cut -d' ' -f1 /proc/loadavg)
hz=$(getconf CLK_TCK)
started=$SECONDS
reads=0
header_reads=0
unanswered=0
: >"$work/samples"
sample() {
  echo "$((SECONDS - started)) $(rss "$app_pid") $(rss "$web_pid") $(rss "$net_pid") $(ticks "$app_pid") $(ticks "$web_pid") $(ticks "$net_pid") $(pss "$app_pid") $(pss "$web_pid") $(pss "$net_pid")" >>"$work/samples"
}
# The samples keep their pace while a read waits for a page that has fallen behind.
(while kill -0 "$poster" 2>/dev/null; do
  sample
  sleep "${BENCH_SAMPLE_S:-10}"
done) &
sampler=$!
e2e_track_pid "$sampler"
while kill -0 "$poster" 2>/dev/null; do
  # A read through the hook: does the table show its header and no rows?
  status=0
  try_js "!!document.querySelector('thead tr') && !document.querySelector('tr[data-log-id]')" || status=$?
  if [ "$status" = 0 ]; then
    reads=$((reads + 1))
    [ "$REPLY_TEXT" = true ] && header_reads=$((header_reads + 1))
  else
    unanswered=$((unanswered + 1))
  fi
  sleep 10
done
wait "$sampler" 2>/dev/null || true
sample
sleep 2
echo "page_reads_unanswered_in_20s=$unanswered"
js main "JSON.stringify({ frames: __bench.frames, headerOnly: __bench.headerOnly, gaps: __bench.gaps, seen: __bench.seen, batch: __bench.batch, extra: __bench.extra, rows: document.querySelectorAll('tr[data-log-id]').length })"
echo "$REPLY_TEXT" >"$work/page.json"

echo "rate_records_per_s=$rate"
echo "cores=$(nproc)"
echo "posts_per_s=$posts"
echo "seconds=$seconds"
echo "load_average_start=$load_start"
echo "load_average_end=$(cut -d' ' -f1 /proc/loadavg)"
node -e '
  const fs = require("fs");
  const [samplesFile, answersFile, pageFile, hz, reads, headerReads] = process.argv.slice(1);
  const s = fs.readFileSync(samplesFile, "utf8").trim().split("\n").map((l) => l.split(" ").map(Number));
  const page = JSON.parse(JSON.parse(fs.readFileSync(pageFile, "utf8")));
  const out = (k, v) => console.log(`${k}=${v}`);
  const names = ["program", "web", "network"];
  const end = s.at(-1), t = (r) => r[0];
  const at30 = s.find((r) => t(r) >= 30) ?? s[0];
  const lastMin = s.findLast((r) => t(r) <= t(end) - 60) ?? s[0];
  const last5 = s.findLast((r) => t(r) <= t(end) - 300) ?? s[0];
  const total = (r) => r[1] + r[2] + r[3];
  const after20 = s.find((r) => t(r) >= 20) ?? s[0];
  names.forEach((name, i) => {
    const col = s.map((r) => r[1 + i]);
    out(`${name}_rss_mib_30s`, at30[1 + i]);
    out(`${name}_rss_mib_end`, end[1 + i]);
    out(`${name}_rss_mib_max`, Math.max(...col));
    out(`${name}_pss_mib_end`, end[7 + i]);
    const cores = (a, b) => ((b[4 + i] - a[4 + i]) / hz / Math.max(1, t(b) - t(a))).toFixed(2);
    out(`${name}_cpu_cores`, cores(s[0], end));
    out(`${name}_cpu_cores_first_min`, cores(s[0], s.find((r) => t(r) >= 60) ?? end));
    out(`${name}_cpu_cores_last_min`, cores(lastMin, end));
    // After the first 20 s: the stream alone, without the start of the page (as the reference measures).
    out(`${name}_cpu_cores_after_20s`, cores(after20, end));
  });
  out("total_rss_mib_30s", total(at30));
  out("total_rss_mib_end", total(end));
  out("total_rss_mib_max", Math.max(...s.map(total)));
  out("total_rss_growth_mib_last_5min", total(end) - total(last5));
  const totalPss = (r) => r[7] + r[8] + r[9];
  out("total_pss_mib_30s", totalPss(at30));
  out("total_pss_mib_end", totalPss(end));
  out("total_pss_mib_max", Math.max(...s.map(totalPss)));
  out("total_pss_growth_mib_last_5min", totalPss(end) - totalPss(last5));
  const pssAfter20 = s.filter((r) => t(r) >= 20).map(totalPss).sort((a, b) => a - b);
  out("total_pss_mib_median_after_20s", pssAfter20.length ? pssAfter20[Math.floor((pssAfter20.length - 1) / 2)] : NaN);
  out("page_reads", reads);
  out("page_reads_header_without_rows", headerReads);
  out("frames", page.frames);
  out("frames_header_without_rows", page.headerOnly);
  out("frame_gaps_over_50ms", page.gaps.length);
  out("frame_gap_max_ms", Math.max(0, ...page.gaps));
  const pct = (a, p) => (a.length ? a[Math.min(a.length - 1, Math.floor((a.length * p) / 100))] : NaN);
  const batch = page.batch.slice().sort((a, b) => a - b);
  out("batches", batch.length);
  out("batch_script_ms_p50", pct(batch, 50)?.toFixed(1));
  out("batch_script_ms_p95", pct(batch, 95)?.toFixed(1));
  out("batch_script_ms_max", batch.at(-1)?.toFixed(1));
  out("row_elements_in_dom", page.rows);
  if (page.extra !== undefined) out("page_extra", JSON.stringify(page.extra));
  const answers = fs.readFileSync(answersFile, "utf8").trim().split("\n").filter(Boolean).map((l) => l.split(" ").map(Number));
  const lat = answers.filter(([k]) => k in page.seen).map(([k, at]) => page.seen[k] - at).sort((a, b) => a - b);
  out("posts_answered", answers.length);
  out("posts_seen_in_table", lat.length);
  out("post_to_row_ms_p50", pct(lat, 50));
  out("post_to_row_ms_p95", pct(lat, 95));
  out("post_to_row_ms_max", lat.at(-1));
' "$work/samples" "$work/answers" "$work/page.json" "$hz" "$reads" "$header_reads"
# The store's files at the end (the stream paused for the reads above).
for f in brevane.db brevane.db-wal; do
  echo "store_${f#brevane.}_bytes=$(stat -c %s "$XDG_DATA_HOME/brevane/$f" 2>/dev/null || echo 0)" | tr -- '-.' '__'
done
[ -n "${BENCH_SAMPLES:-}" ] && cp "$work/samples" "$BENCH_SAMPLES"
[ -n "${BENCH_STDERR:-}" ] && cp "$work/stderr" "$BENCH_STDERR"
e2e_stop
