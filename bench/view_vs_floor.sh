#!/usr/bin/env bash
# The log view against the engine's floor, side by side: for each pass and rate, the reference page of
# ../shared/bench/webkit-floor (a plain table that follows a stream fed from the UI process, 10 steps a
# second) and then the program's main window (real_view_bench.sh, no frame probe), one after the other, each
# in its own network namespace and display. Prints each run's figures as ref_<rate>_<n>_<name>= and
# prog_<rate>_<n>_<name>= lines, then the medians over the passes and their ratios:
#   bench/view_vs_floor.sh build/debug [seconds=60] [rates="1000 100"] [passes=2]
# FLOOR_DIR: the reference's folder. Needs nothing else running on port 17655 in the namespaces it makes.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-60}
rates=${3:-1000 100}
passes=${4:-2}
here=$(cd "$(dirname "$0")/.." && pwd)
floor=${FLOOR_DIR:-/work/shared/bench/webkit-floor}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

namespaced() {
  unshare -n bash -c 'ip link set lo up && exec "$@"' bash dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$@"
}
for pass in $(seq "$passes"); do
  for rate in $rates; do
    "$floor/run_ref.sh" "r$rate" "mode=replace&rate=$rate&steps=10&feed=ui" 20 "$seconds" >"$out/ref_${rate}_$pass" 2>&1 || true
    sed "s/^/ref_${rate}_${pass}_/" "$out/ref_${rate}_$pass"
    # The program's figures after its first 20 s: the same warm-up as the reference's.
    BENCH_FRAMES=0 BENCH_SAMPLE_S=5 namespaced "$here/bench/real_view_bench.sh" "$build" $((seconds + 20)) "$rate" \
      >"$out/prog_${rate}_$pass" 2>&1 || true
    sed "s/^/prog_${rate}_${pass}_/" "$out/prog_${rate}_$pass"
  done
done

# Medians over the passes, and program / reference.
node -e '
  const fs = require("fs");
  const [dir, rates, passes] = [process.argv[1], process.argv[2].split(" "), Number(process.argv[3])];
  const read = (f) => Object.fromEntries(fs.readFileSync(`${dir}/${f}`, "utf8").split("\n")
    .map((l) => l.split("=")).filter((p) => p.length === 2).map(([k, v]) => [k, Number(v)]));
  const median = (a) => { const s = a.filter(Number.isFinite).sort((x, y) => x - y); return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN; };
  const pairs = [
    ["web_cpu_cores", "web_cpu_cores", "web_cpu_cores_after_20s"],
    ["ui_cpu_cores", "ui_cpu_cores", "program_cpu_cores_after_20s"],
    ["total_pss_mib", "total_pss_mib_window_median", "total_pss_mib_median_after_20s"],
    ["web_rss_mib", "web_rss_mib", "web_rss_mib_end"],
  ];
  for (const rate of rates) {
    const runs = (side) => Array.from({ length: passes }, (_, i) => read(`${side}_${rate}_${i + 1}`));
    const ref = runs("ref"), prog = runs("prog");
    for (const [name, refKey, progKey] of pairs) {
      const r = median(ref.map((x) => x[refKey])), p = median(prog.map((x) => x[progKey]));
      console.log(`ref_${rate}_${name}=${r}`);
      console.log(`prog_${rate}_${name}=${p}`);
      console.log(`ratio_${rate}_${name}=${(p / r).toFixed(2)}`);
    }
    for (const k of ["post_to_row_ms_p95", "batch_script_ms_p95", "row_elements_in_dom", "web_rss_mib_max"])
      console.log(`prog_${rate}_${k}=${median(prog.map((x) => x[k]))}`);
    console.log(`load_${rate}=${median(ref.map((x) => x.load1_start).concat(prog.map((x) => x.load_average_start)))}`);
  }
' "$out" "$rates" "$passes"
