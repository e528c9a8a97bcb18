#!/usr/bin/env bash
# End-to-end test of the windows' delivery queues under the real WebKit, in the program itself (a test
# build): while the page's main thread is held by a long script, the batches emitted meanwhile wait in the
# shell, those of one project joined, and once the page is free every record arrives in order, in a few
# calls, with an event emitted between them still between them. Tag events of the project follow every
# batch, as when each record brings a tag value: their repeats are dropped while one waits, so the batches
# still join, and the page gets a few of them.
# Usage: delivery_queue_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"

e2e_port_lock
e2e_port_taken && fail "port $E2E_PORT is taken by another program"
e2e_start "$out/delivery_queue_e2e.stderr" "$program"
# The joiners are set before the service starts listening.
wait_for_line "Brevane HTTP server listening on http://127.0.0.1:$E2E_PORT"
wait_for main "window.__BREVANE__ !== undefined && document.readyState === 'complete'" true
listen_events main brevane-log-batch delivery-marker
js main "window.__e2e.tags = 0; window.__BREVANE__.listen('brevane-tags-updated', () => window.__e2e.tags++); 1" ||
  fail "listening: $REPLY_TEXT"

batches=40
per_batch=5
tags_per_batch=2
batch() {  # batch <number>: the payload of one batch, as the batcher writes it
  local i id logs=
  for i in $(seq 1 "$per_batch"); do
    id=$((($1 - 1) * per_batch + i))
    logs+="{\"id\":$id,\"projectId\":\"queue-e2e\",\"bucket\":\"b\",\"level\":\"info\",\"message\":\"m$id\",\"context\":null,\"tags\":null,\"timestamp\":$((1714566600000 + id)),\"traceId\":null,\"userId\":null,\"sessionId\":null,\"env\":null,\"appName\":null,\"appVersion\":null},"
  done
  printf '{"projectId":"queue-e2e","logs":[%s]}' "${logs%,}"
}
payloads=()
for n in $(seq 1 "$batches"); do payloads+=("$(batch "$n")"); done

# The page's main thread is held for 3 s by a script sent ahead of the batches (its answer is read below):
# WebKit runs the calls to one page in the order they are sent, so every dispatch call waits behind it.
seq=$((seq + 1))
busy_seq=$seq
echo "$busy_seq eval main (() => { const end = Date.now() + 3000; while (Date.now() < end) {} return Date.now(); })()" >&"$app_in"
for n in $(seq 1 "$batches"); do
  [ "$n" = $((batches / 2 + 1)) ] && { request emit delivery-marker '"between"' || fail "emit: $REPLY_TEXT"; }
  request emit brevane-log-batch "${payloads[$((n - 1))]}" || fail "emit: $REPLY_TEXT"
  for _ in $(seq 1 "$tags_per_batch"); do
    request emit brevane-tags-updated '"queue-e2e"' || fail "emit: $REPLY_TEXT"
  done
done
emitted_by=$(date +%s%3N)
busy_until=
for l in ${stdout_lines[@]+"${stdout_lines[@]}"}; do
  case "$l" in "$busy_seq ok "*) busy_until=${l#"$busy_seq ok "} ;; esac
done
while [ -z "$busy_until" ]; do
  read -r -t 30 line <&"$app_out" || fail "the page's long script never ended"
  case "$line" in "$busy_seq ok "*) busy_until=${line#"$busy_seq ok "} ;; esac
done
[ "$emitted_by" -lt "$busy_until" ] ||
  fail "the batches were not all emitted while the page was held (by $emitted_by, free at $busy_until): too slow a machine for this test"

events='window.__e2e.events.filter(e => e.event === "delivery-marker" || e.payload.projectId === "queue-e2e")'
total=$((batches * per_batch))
wait_for main "$events.flatMap(e => e.event === 'delivery-marker' ? [] : e.payload.logs).length" "$total"
check "every record arrived, in order" main \
  "$events.flatMap(e => e.event === 'delivery-marker' ? [] : e.payload.logs.map(l => l.id)).every((id, i) => id === i + 1)" true
check "the event emitted between the batches arrived between their records" main \
  "$events.flatMap(e => e.event === 'delivery-marker' ? ['marker'] : e.payload.logs.map(l => l.id)).indexOf('marker')" \
  $((batches / 2 * per_batch))
js main "$events.filter(e => e.event === 'brevane-log-batch').length" || fail "deliveries: $REPLY_TEXT"
# The four calls sent before the page was held, then one joined batch on each side of the marker.
[ "$REPLY_TEXT" -le 8 ] || fail "the page got $REPLY_TEXT calls for $batches batches: they were not held and joined"
pass "$batches batches reached the held page in $REPLY_TEXT calls"
# Those among the four calls sent before the page was held, then the one that waited.
js main "window.__e2e.tags" || fail "tags events: $REPLY_TEXT"
if [ "$REPLY_TEXT" -lt 1 ] || [ "$REPLY_TEXT" -gt 5 ]; then
  fail "the page got $REPLY_TEXT tags events of $((batches * tags_per_batch)) emitted: not one, or their repeats were not dropped"
fi
pass "$((batches * tags_per_batch)) tags events reached the held page as $REPLY_TEXT"

# A reload while calls are outstanding and batches wait: the new page still gets every batch emitted for it.
js main "window.__old_page = true; 1" >/dev/null
seq=$((seq + 1))
echo "$seq eval main (() => { const end = Date.now() + 1000; while (Date.now() < end) {} return 1; })()" >&"$app_in"
for n in $(seq 1 10); do request emit brevane-log-batch "$(batch "$n")" || fail "emit: $REPLY_TEXT"; done
seq=$((seq + 1))
echo "$seq eval main location.reload(), 1" >&"$app_in"
wait_for main "window.__old_page === undefined && window.__BREVANE__ !== undefined && document.readyState === 'complete'" true
listen_events main brevane-log-batch delivery-marker
for n in $(seq 1 10); do request emit brevane-log-batch "${payloads[$((n - 1))]}" || fail "emit: $REPLY_TEXT"; done
wait_for main "$events.flatMap(e => e.payload.logs.map(l => l.id)).join()" "\"$(seq -s, 1 $((10 * per_batch)))\""
pass "after a reload with calls outstanding, the new page gets every batch in order"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "exit code $E2E_EXIT_CODE"
pass "the program exits cleanly"
