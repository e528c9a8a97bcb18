#!/usr/bin/env bash
# End-to-end test of where the windows a page asks for open, in the program itself (a test build) under a
# window manager with a work area (openbox): the settings window, a second main window and a run of
# inspectors, from a main window where the window manager put it and from one moved to the screen's lower
# corner, each open with the whole frame inside the work area, and no two of a kind at one spot.
# Usage: window_placement_e2e.sh <brevane_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"

command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
e2e_track_pid $!

e2e_port_lock
for _ in $(seq 1 50); do e2e_port_taken || break; sleep 0.2; done
e2e_port_taken && fail "port $E2E_PORT is taken by another program"

e2e_start "$out/window_placement_e2e.stderr" env BREVANE_TEST_HOOK=1 "$program"
wait_for main 'document.readyState === "complete" && document.querySelector("footer") !== null' true

for _ in $(seq 1 50); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q = && break; sleep 0.1; done
read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | sed -E 's/.*= *//; s/,//g' | cut -d' ' -f1-4)
[ -n "${ah:-}" ] || fail "the window manager set no work area"

# frame <label>: fx fy fw fh get the window's frame on the screen (its own area and the manager's frame).
# From xwininfo: under openbox, xdotool getwindowgeometry adds the frame's offset to the window's position
# once more (a settings window whose frame ends at the screen's edge reads 20 px past it).
frame() {
  local info x y w h extents l r t b
  request xid "$1" || fail "xid $1: $REPLY_TEXT"
  info=$(xwininfo -id "$REPLY_TEXT")
  x=$(sed -nE 's/.*Absolute upper-left X: *(-?[0-9]+).*/\1/p' <<<"$info")
  y=$(sed -nE 's/.*Absolute upper-left Y: *(-?[0-9]+).*/\1/p' <<<"$info")
  w=$(sed -nE 's/^ *Width: *([0-9]+).*/\1/p' <<<"$info")
  h=$(sed -nE 's/^ *Height: *([0-9]+).*/\1/p' <<<"$info")
  extents=$(xprop -id "$REPLY_TEXT" _NET_FRAME_EXTENTS | sed -E 's/.*= *//; s/,//g')
  read -r l r t b <<<"$extents"
  [[ "$l$r$t$b" =~ ^[0-9]+$ ]] || { l=0 r=0 t=0 b=0; }
  fx=$((x - l)) fy=$((y - t)) fw=$((w + l + r)) fh=$((h + t + b))
}
# The window's frame settles once the manager has framed it and the shell has placed it again.
settled_frame() {
  local previous='' current i
  for i in $(seq 1 30); do
    sleep 0.2
    frame "$1"
    current="$fx $fy $fw $fh"
    [ "$current" = "$previous" ] && return 0
    previous=$current
  done
}
inside_work_area() {  # inside_work_area <label> <what>
  settled_frame "$1"
  [ "$fx" -ge "$ax" ] && [ "$fy" -ge "$ay" ] && [ $((fx + fw)) -le $((ax + aw)) ] &&
    [ $((fy + fh)) -le $((ay + ah)) ] ||
    fail "$2: $1's frame ${fw}x${fh}+${fx}+${fy} leaves the work area ${aw}x${ah}+${ax}+${ay}"
}
centred_on_main() {  # centred_on_main <what>: the frame last read is centred on the main window's
  local dx=$(((fx + fw / 2) - (mx + mw / 2))) dy=$(((fy + fh / 2) - (my + mh / 2)))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "$1: ${fw}x${fh}+${fx}+${fy} is not centred on the main window ${mw}x${mh}+${mx}+${my}"
}
main_frame() {
  settled_frame main
  mx=$fx my=$fy mw=$fw mh=$fh
}
created() {  # created <label>: waits for the window's page
  wait_for "$1" 'document.readyState === "complete"' true
}
open_settings() {
  call main settings shell:window.create '{label: "settings", path: "/settings", title: "Settings", width: 750, height: 650, minWidth: 550, minHeight: 400}'
  outcome main settings 'o[0]' '"ok"'
  created settings
}
open_inspector() {  # open_inspector <id>
  call main "inspector$1" shell:window.create "{label: 'inspector-$1', path: '/inspector/$1', title: 'shop #$1', width: 700, height: 800, minWidth: 500, minHeight: 400}"
  outcome main "inspector$1" 'o[0]' '"ok"'
  created "inspector-$1"
}

# Six inspectors: the first where the rule puts a window from the main window, each further one a step
# down and right from the one before, or at the work area's edge where a step would leave it.
inspectors_in_view() {  # inspectors_in_view <first id> <what>
  local spots=() spot id px='' py=''
  for id in $(seq "$1" $(($1 + 5))); do
    open_inspector "$id"
    inside_work_area "inspector-$id" "$2, inspector $id"
    spot="$fx,$fy"
    if [ -n "$px" ]; then
      { [ "$fx" = $((px + 32)) ] || [ "$fx" = "$ax" ]; } && { [ "$fy" = $((py + 32)) ] || [ "$fy" = "$ay" ]; } ||
        fail "$2: inspector $id at $spot does not step from the one before at $px,$py"
    fi
    px=$fx py=$fy
    for seen in ${spots[@]+"${spots[@]}"}; do [ "$seen" != "$spot" ] || fail "$2: inspector $id opened at $spot, over another"; done
    spots+=("$spot")
  done
  pass "$2: six inspectors in view, each at a spot of its own (${spots[*]})"
  for id in $(seq "$1" $(($1 + 5))); do request close "inspector-$id" >/dev/null; done
}

main_frame
echo "# work area ${aw}x${ah}+${ax}+${ay}, main ${mw}x${mh}+${mx}+${my}"
for round in 1 2; do
  open_settings
  inside_work_area settings "settings, opening $round"
  centred_on_main "settings, opening $round"
  pass "settings, opening $round: ${fw}x${fh}+${fx}+${fy}"
  request close settings >/dev/null
  sleep 0.5
done
# A new main window, as large as the one that asks, steps from it instead of covering it.
call main window1 shell:window.create '{label: "window-1", path: "/", title: "Brevane", width: 1200, height: 800, minWidth: 800, minHeight: 600, titleBarStyle: "overlay", hiddenTitle: true}'
outcome main window1 'o[0]' '"ok"'
created window-1
inside_work_area window-1 "a new main window"
[ "$fx" = $((mx + 32)) ] && [ "$fy" = $((my + 32)) ] ||
  fail "a new main window: ${fw}x${fh}+${fx}+${fy}, not a step from main at $mx,$my"
pass "a new main window opens a step down and right from the main window: ${fw}x${fh}+${fx}+${fy}"
request close window-1 >/dev/null
open_inspector 100
inside_work_area inspector-100 "the first inspector"
centred_on_main "the first inspector"
request close inspector-100 >/dev/null
inspectors_in_view 1 "from the main window"
# With the newest inspector closed, the next steps from the one still open before it, not back to the
# centre, where the first one stands.
open_inspector 200
settled_frame inspector-200
first="$fx,$fy"
open_inspector 201
request close inspector-201 >/dev/null
sleep 0.5
open_inspector 202
inside_work_area inspector-202 "after closing the newest inspector"
[ "$fx,$fy" != "$first" ] || fail "after closing the newest inspector: the next opened at $first, over the first"
pass "after closing the newest inspector, the next steps from the one still open: $fx,$fy"
request close inspector-200 >/dev/null
request close inspector-202 >/dev/null

# The main window in the lower right corner, partly past the screen's edges.
request xid main || fail "xid main: $REPLY_TEXT"
xdotool windowmove --sync "$REPLY_TEXT" $((ax + aw - 600)) $((ay + ah - 300)) || true
main_frame
echo "# main moved to ${mw}x${mh}+${mx}+${my}"
open_settings
inside_work_area settings "settings from a main window in the corner"
pass "settings from a main window in the corner: ${fw}x${fh}+${fx}+${fy}"
import -window root "$out/window_placement_corner.png"
request close settings >/dev/null
inspectors_in_view 11 "from a main window in the corner"

e2e_stop 0
[ "$E2E_EXIT_CODE" = 0 ] || fail "the program exited with $E2E_EXIT_CODE"
pass "window placement"
