#!/usr/bin/env bash
# The HTTP service against a real client: curl (keep-alive, Expect: 100-continue, gzip uploads, HTTP/1.0)
# talking to brevane_http_test_server over a temporary store.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/debug}
server="$build_dir/tests/brevane_http_test_server"
work=$(mktemp -d)
out="$work/server.out"
"$server" > "$out" 2> "$work/server.err" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 100); do
  port=$(head -n 1 "$out" 2>/dev/null || true)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "${port:-}" ] || { echo "test server did not start"; cat "$work/server.err"; exit 1; }
base="http://127.0.0.1:$port"

failures=0
check() {  # name, expected, actual
  if [ "$2" == "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

batch='{"projectId":"curl","logs":[{"bucket":"b","level":"info","message":"from curl","timestamp":1}]}'
check "POST /logs" '200 {"processed":0,"status":"ok"}' \
  "$(curl -s -w '%{http_code} ' -o "$work/body" -H 'content-type: application/json' -d "$batch" "$base/logs"; cat "$work/body")"

printf '%s' "$batch" | gzip -c > "$work/batch.gz"
check "gzip upload" "200" \
  "$(curl -s -o /dev/null -w '%{http_code}' -H 'content-encoding: gzip' --data-binary @"$work/batch.gz" "$base/logs")"
check "gzip header on a plain body" "400" \
  "$(curl -s -o /dev/null -w '%{http_code}' -H 'content-encoding: gzip' -d "$batch" "$base/logs")"

check "GET after POST sees both records" '"count":2' \
  "$(curl -s "$base/api/logs?projectId=curl" | grep -o '"count":[0-9]*')"

head -c 3000000 /dev/zero | tr '\0' ' ' > "$work/big"
check "3 MB body (curl sends Expect: 100-continue)" "413 Failed to buffer the request body: length limit exceeded" \
  "$(curl -s -w '%{http_code} ' -o "$work/body" --data-binary @"$work/big" "$base/logs"; cat "$work/body")"

check "keep-alive: two requests, one connection" "1" \
  "$(curl -s -o /dev/null -o /dev/null -w '%{num_connects}\n' "$base/api/projects" "$base/api/projects" | awk '{ n += $1 } END { print n }')"

check "HTTP/1.0" "200" "$(curl -s -0 -o /dev/null -w '%{http_code}' "$base/api/projects")"

preflight=$(curl -s -i -X OPTIONS -H 'Origin: http://localhost:5173' -H 'Access-Control-Request-Method: POST' \
  "$base/logs" | tr -d '\r' | tr 'A-Z' 'a-z')
check "preflight allow-methods" "access-control-allow-methods: *" "$(grep '^access-control-allow-methods' <<< "$preflight")"
check "preflight allow-origin" "access-control-allow-origin: *" "$(grep '^access-control-allow-origin' <<< "$preflight")"

check "foreign origin refused" "403" \
  "$(curl -s -o /dev/null -w '%{http_code}' -H 'Origin: https://evil.example' "$base/api/projects")"
check "foreign host refused" "403" \
  "$(curl -s -o /dev/null -w '%{http_code}' -H 'Host: evil.example' "$base/api/projects")"

check "405 with allow" "405 POST" \
  "$(curl -s -o /dev/null -w '%{http_code} %header{allow}' "$base/logs")"

check "query text" "400 Failed to deserialize query string: missing field \`projectId\`" \
  "$(curl -s -w '%{http_code} ' -o "$work/body" "$base/api/logs"; cat "$work/body")"

check "inserted lines on standard output" "[LOG] Inserted log id=1, msg=from curl" "$(sed -n 2p "$out")"

[ "$failures" -eq 0 ] || exit 1
