#!/usr/bin/env bash
# The MCP endpoint against a real peer: the official MCP TypeScript SDK client (tests/mcp, installed by
# scripts/setup) talks to the HTTP service served in-process over a temporary store.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/debug}
server_bin="$build_dir/tests/brevane_http_test_server"

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$server_bin" >"$work/out" 2>"$work/err" &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(grep -Eo '^[0-9]+$' "$work/out" | head -n 1 || true)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "brevane_http_test_server did not report a port" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
fi
base="http://127.0.0.1:$port"

post_logs() {
  local status
  status=$(curl -sS -o /dev/null -w '%{http_code}' -H 'content-type: application/json' --data-binary "$1" "$base/logs")
  [ "$status" = 200 ] || { echo "POST /logs answered $status" >&2; exit 1; }
}

# Ingestion stores a batch after answering, so wait until the tail tool counts the expected logs.
wait_for_logs() {
  local request answer
  request='{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"tail_logs","arguments":{}}}'
  for _ in $(seq 100); do
    answer=$(curl -sS --data-binary "$request" "$base/mcp")
    [[ "$answer" == *"Found $1 log(s)"* ]] && return 0
    sleep 0.1
  done
  echo "the store never held $1 logs" >&2
  exit 1
}

post_logs '{"projectId":"shop","logs":[
  {"bucket":"api","level":"info","message":"started","timestamp":1714566605042,"env":"prod"},
  {"bucket":"api","level":"error","message":"payment failed\nretrying","timestamp":1714566606000,
   "context":{"order":42,"amount":9.5},"tags":{"action":"pay"},"traceId":"t-1","userId":"u-1"},
  {"bucket":"web","level":"warn","message":"slow page","timestamp":0,"tags":{"action":"click"}}]}'
wait_for_logs 3
post_logs '{"projectId":"blog","logs":[{"bucket":"posts","level":"straße","message":"é","timestamp":-1,"appVersion":""}]}'
wait_for_logs 4

# The HTTP side of the endpoint, byte for byte: status, content type and body.
expect_mcp() {
  local name=$1 body=$2 status=$3 type=$4 answer=$5 got
  shift 5
  got=$(curl -sS "$@" -o "$work/body" -w '%{http_code} %{content_type}' --data-binary "$body" "$base/mcp")
  if [ "$got" != "$status $type" ] || [ "$(cat "$work/body")" != "$answer" ]; then
    echo "$name: expected '$status $type' '$answer', got '$got' '$(cat "$work/body")'" >&2
    exit 1
  fi
}
expect_mcp "parse error" '{"jsonrpc":"2.0","id":1,"method":"ping"} x' 200 application/json \
  '{"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}}'
expect_mcp "notification" '{"jsonrpc":"2.0","method":"tools/call","params":{"name":"tail_logs"}}' 202 "" ""
expect_mcp "unknown method" '{"jsonrpc":"2.0","id":"a","method":"Ping"}' 200 application/json \
  '{"jsonrpc":"2.0","id":"a","error":{"code":-32601,"message":"Method not found"}}'
expect_mcp "array form" '["2.0",7,"ping"]' 200 application/json '{"jsonrpc":"2.0","id":7,"result":{}}'
# A web page on another origin must not reach the logs.
expect_mcp "foreign origin" '{"jsonrpc":"2.0","id":1,"method":"ping"}' 403 "" "" -H 'Origin: https://example.com'

node tests/mcp/client.mjs "$base"
