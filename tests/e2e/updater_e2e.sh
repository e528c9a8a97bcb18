#!/usr/bin/env bash
# End-to-end test of the signed self-update in the program itself (a test build): a copy of the program
# is pointed at a loopback HTTPS server (certificate and minisign key pair made here) that offers 0.3.0,
# the About page offers it, a click on the chip installs it over the copy, and the copy then reports
# 0.3.0. The 0.3.0 release is the program with its version text changed, gzipped and signed.
# Usage: updater_e2e.sh <brevane_desktop> <updater_test_server> <output folder>
set -euo pipefail
program=$1
server=$2
out=$3
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$out"
platform=linux-$(uname -m)

# The copy that gets updated, and the release: the same program reporting 0.3.0 (each version text "0.2.0"
# that no other digit or dot touches becomes "0.3.0", same length, so nothing else moves; where the link
# puts the text, and what stands beside it, differs from build to build).
mkdir -p "$work/app" "$work/site" "$work/keys"
cp "$program" "$work/app/brevane_desktop"
perl -0777 -pe 's/(?<![0-9.])0\.2\.0(?![0-9.])/0.3.0/g' "$program" >"$work/release"
cmp -s "$program" "$work/release" && fail "no version text found in the program"
gzip -1 -c "$work/release" >"$work/site/brevane-0.3.0-$platform.gz"

# A key pair of this run; the trusted comment binds the file to the version and platform it is for.
minisign -G -W -p "$work/keys/brevane.pub" -s "$work/keys/brevane.key" >/dev/null </dev/null
minisign -S -s "$work/keys/brevane.key" -m "$work/site/brevane-0.3.0-$platform.gz" \
  -t "version:0.3.0 platform:$platform" >/dev/null </dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/keys/tls.key" -out "$work/keys/tls.pem" 2>/dev/null

mkfifo "$work/server.in" "$work/server.out"
"$server" "$work/keys/tls.pem" "$work/keys/tls.key" "$work/site" <"$work/server.in" >"$work/server.out" \
  2>"$out/updater_test_server.stderr" &
e2e_track_pid $!
exec 6>"$work/server.in" 5<"$work/server.out"
read -r -t 10 word port <&5 && [ "$word" = listening ] || fail "the update server did not start"
base="https://127.0.0.1:$port"
printf '{"version":"0.3.0","notes":"Signed test release","pub_date":"2026-12-16T12:00:00Z","platforms":{"%s":{"url":"%s/brevane-0.3.0-%s.gz","signature":"%s"}}}\n' \
  "$platform" "$base" "$platform" "$(base64 -w0 "$work/site/brevane-0.3.0-$platform.gz.minisig")" >"$work/site/latest.json"
curl -sS --cacert "$work/keys/tls.pem" "$base/latest.json" | grep -q '"version":"0.3.0"' || fail "the server does not serve the manifest"

export BREVANE_TEST_UPDATER_ENDPOINT="$base/latest.json"
BREVANE_TEST_UPDATER_PUBKEY=$(base64 -w0 "$work/keys/brevane.pub")
export BREVANE_TEST_UPDATER_PUBKEY
export BREVANE_TEST_UPDATER_CA_FILE="$work/keys/tls.pem"

chip='[...document.querySelectorAll(".MuiChip-root")].map(c => c.textContent + (c.classList.contains("Mui-disabled") ? " (disabled)" : "")).join(",")'
version='(document.evaluate("//p[starts-with(., \"Version:\")]", document, null, 9, null).singleNodeValue || {}).textContent'
screenshot() {  # screenshot <label> <file name>
  e2e_screenshot "$1" "$out/$2"
  pass "screenshot of $1 saved to $out/$2"
}
# open_about: the settings window the way a user opens it (Ctrl+,), then its About page.
open_about() {
  wait_for main "document.readyState === 'complete' && document.querySelector('footer') !== null" true
  e2e_focus main
  xdotool key --clearmodifiers ctrl+comma
  wait_for settings "document.readyState === 'complete' && document.querySelector('section[aria-label=\"Settings\"]') !== null" true
  request emit settings-navigate '"/settings/about"' || fail "emit: $REPLY_TEXT"
  wait_for settings "location.pathname" '"/settings/about"'
}

e2e_port_lock
# A program of another test may still be closing its socket for a moment after it gave up the lock.
for _ in $(seq 1 60); do e2e_port_taken || break; sleep 0.5; done
e2e_port_taken && fail "port $E2E_PORT is taken by another program"
e2e_start "$out/updater_e2e.stderr" "$work/app/brevane_desktop"
open_about
wait_for settings "$version" '"Version: 0.2.0"'
wait_for settings "$chip" '"v0.3.0 available"'
pass "the About page offers 0.3.0"
screenshot settings about-offer-light.png
js main "localStorage.setItem('brevane-theme-mode', 'dark'); 1" >/dev/null  # followed by the other windows
wait_for settings "getComputedStyle(document.body).backgroundColor" '"rgb(23, 23, 23)"'
screenshot settings about-offer-dark.png
js main "localStorage.setItem('brevane-theme-mode', 'light'); 1" >/dev/null
wait_for settings "getComputedStyle(document.body).backgroundColor" '"rgb(245, 245, 245)"'

# A real click on the chip installs the update over the copy; the running copy keeps running.
e2e_focus settings
e2e_origin settings
js settings 'const r = document.querySelector(".MuiChip-root").getBoundingClientRect(); [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)].join(" ")'
read -r cx cy <<<"$(echo "$REPLY_TEXT" | tr -d '"')"
xdotool mousemove $((ox + cx)) $((oy + cy)) click 1
wait_for settings "$chip" '"Updating… (disabled)"'
for _ in $(seq 1 150); do
  cmp -s "$work/app/brevane_desktop" "$work/release" && break
  sleep 0.2
done
cmp -s "$work/app/brevane_desktop" "$work/release" || fail "the copy was not replaced by the release"
[ "$(stat -c %a "$work/app/brevane_desktop")" = 755 ] || fail "mode $(stat -c %a "$work/app/brevane_desktop")"
[ "$(ls -A "$work/app")" = brevane_desktop ] || fail "files left beside the program: $(ls -A "$work/app")"
pass "the signed update replaced the copy (mode 755, nothing left beside it)"
sleep 1
check "the chip keeps reading Updating…" settings "$chip" '"Updating… (disabled)"'
check "the old version keeps running" settings "$version" '"Version: 0.2.0"'
screenshot settings about-updating-light.png
e2e_stop 0

# The next start runs the new version, which finds itself up to date.
e2e_start "$out/updater_e2e-updated.stderr" "$work/app/brevane_desktop"
open_about
wait_for settings "$version" '"Version: 0.3.0"'
wait_for settings "$chip" '"Up to date"'
pass "the updated copy reports 0.3.0 and is up to date"
screenshot settings about-up-to-date-light.png
js main "localStorage.setItem('brevane-theme-mode', 'dark'); 1" >/dev/null  # followed by the other windows
wait_for settings "getComputedStyle(document.body).backgroundColor" '"rgb(23, 23, 23)"'
screenshot settings about-up-to-date-dark.png
e2e_stop 0
