#!/usr/bin/env bash
# End-to-end test of the loopback service in the program itself (a test build): batches posted with curl,
# plain and gzip, are stored, printed, answered by the read-only API and MCP, and reach the page as a live
# batch; bad input is refused and leaves no trace. Runs under the display and session bus ctest starts.
# Usage: http_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program"
e2e_start "$out/http_e2e.stderr" "$program"
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
base="http://127.0.0.1:$E2E_PORT"

wait_for main "window.__BREVANE__ !== undefined && document.readyState === 'complete'" true
listen_events main brevane-log-batch brevane-new-project

# post <body file> [curl options..]: prints the status and the body.
post() {
  local file=$1
  shift
  curl -s -o "$work/answer" -w '%{http_code}' -X POST "$base/logs" -H 'content-type: application/json' \
    --data-binary "@$file" "$@"
  printf ' %s' "$(cat "$work/answer")"
}

cat >"$work/plain.json" <<'JSON'
{"projectId":"shop","logs":[{"bucket":"api","level":"info","message":"order 1 placed","timestamp":1700000000000,"tags":{"region":"eu"}},{"bucket":"api","level":"error","message":"payment declined","timestamp":1700000001000,"context":{"b":1,"a":[true,null]}}]}
JSON
got=$(post "$work/plain.json")
[ "$got" = '200 {"processed":0,"status":"ok"}' ] || fail "plain batch: $got"
pass "plain batch accepted"

printf '%s' '{"projectId":"shop","logs":[{"bucket":"worker","level":"warn","message":"queue slow","timestamp":1700000002000}]}' |
  gzip -c >"$work/batch.gz"
got=$(post "$work/batch.gz" -H 'content-encoding: gzip')
[ "$got" = '200 {"processed":0,"status":"ok"}' ] || fail "gzip batch: $got"
pass "gzip batch accepted"

# Refused input: nothing of it is stored.
printf '%s' '{"projectId":"shop","logs":[]}' >"$work/empty.json"
printf '%s' '{"projectId":"ghost","logs":[{"bucket":"b","level":"info","message":"m","timestamp":1.5}]}' >"$work/bad.json"
head -c 100 "$work/batch.gz" | head -c 20 >"$work/cut.gz"
for c in "empty.json|400 " "bad.json|400 " "cut.gz|400 |-H|content-encoding: gzip"; do
  IFS='|' read -r file want opt val <<<"$c"
  if [ -n "${opt:-}" ]; then got=$(post "$work/$file" "$opt" "$val"); else got=$(post "$work/$file"); fi
  [ "$got" = "$want" ] || fail "$file: got '$got', expected '$want'"
done
got=$(post "$work/plain.json" -H 'Origin: https://evil.example')
[ "$got" = "403 " ] || fail "foreign origin: $got"
pass "bad batches and foreign origins refused"

# The three records, newest first, through the API; the refused ones left nothing.
for i in $(seq 1 50); do
  count=$(curl -s "$base/api/logs?projectId=shop" | sed -E 's/.*"count":([0-9]+).*/\1/')
  [ "$count" = 3 ] && break
  sleep 0.2
done
[ "$count" = 3 ] || fail "stored count: $count"
got=$(curl -s "$base/api/logs?projectId=shop&level=error")
case "$got" in
  '{"logs":[{"id":2,"projectId":"shop","bucket":"api","level":"error","message":"payment declined","context":{"a":[true,null],"b":1},'*'"count":1,"hasMore":false}') ;;
  *) fail "error page: $got" ;;
esac
got=$(curl -s "$base/api/projects" | grep -c '"id":"ghost"' || true)
[ "$got" = 0 ] || fail "a refused batch created its project"
got=$(curl -s "$base/api/projects/shop/buckets" | grep -o '"name":"[a-z]*"' | tr '\n' ' ')
[ "$got" = '"name":"api" "name":"worker" ' ] || fail "buckets: $got"
pass "stored records answered by the API"

# Each stored record printed one line.
wait_for_line "[LOG] Inserted log id=1, msg=order 1 placed"
wait_for_line "[LOG] Inserted log id=3, msg=queue slow"
pass "console lines"

# MCP over the same port.
got=$(curl -s -X POST "$base/mcp" -H 'content-type: application/json' \
  -d '{"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"tail_logs","arguments":{"level":"warn"}}}')
want='{"jsonrpc":"2.0","id":7,"result":{"content":[{"text":"Found 1 log(s):\n\n[2023-11-14 22:13:22.000] [WARN] [shop:worker] queue slow\n","type":"text"}]}}'
[ "$got" = "$want" ] || fail "mcp tail_logs: $got"
pass "MCP tail_logs"

# The page got the project and the records live, in arrival order.
has_event main brevane-new-project "window.__e2e.events.find(e => e.event === 'brevane-new-project').payload"
wait_for main "window.__e2e.events.filter(e => e.event === 'brevane-log-batch').flatMap(e => e.payload.logs.map(l => l.id)).join(',')" '"1,2,3"'
pass "live batches reach the page"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
pass "exit code 0"
echo "all HTTP end-to-end checks passed"
