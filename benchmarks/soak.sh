#!/usr/bin/env bash
# Long run of full-screen mode on a small private Xvfb. Prints resident
# memory after warm-up and at the end, the frames drawn and the X windows
# open, so that growth over hours shows up in minutes.
# usage: benchmarks/soak.sh MINUTES [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:?usage: benchmarks/soak.sh MINUTES [BUILD_DIR]}
build=${2:-build}
[[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -ge 1 ] || { echo "MINUTES must be a whole number >= 1" >&2; exit 2; }

cmake --build "$build" --target Sealume sealume-framecount >/dev/null
shim=$(find "$build/benchmarks" -name 'libsealume-framecount.so' | head -n1)

source scripts/display.sh
trap stop_started EXIT
start_display xvfb -screen 0 320x240x24 || fail "no X server to run in"

count_file="$DISPLAY_TMP/frames"
SEALUME_FRAMECOUNT_FILE="$count_file" LD_PRELOAD="$shim" "$build/Sealume.scr" /s >/dev/null 2>&1 &
saver=$!
track "$saver"

rss() { awk '/^VmRSS/{print $2}' "/proc/$saver/status"; }
windows() { xwininfo -root -tree | grep -c '^ *0x' || true; }

warmup=30
sleep "$warmup"
start_rss=$(rss)
start_windows=$(windows)
echo "after ${warmup} s warm-up: RSS ${start_rss} KiB, X windows ${start_windows}"
for minute in $(seq 1 "$minutes"); do
    sleep 60
    kill -0 "$saver" || { echo "the saver died" >&2; exit 1; }
    echo "minute ${minute}: RSS $(rss) KiB, X windows $(windows)"
done
end_rss=$(rss)
end_windows=$(windows)
kill -TERM "$saver"
wait_for_exit "$saver" 10 || { echo "the saver did not end on SIGTERM" >&2; exit 1; }
frames=$(cat "$count_file" 2>/dev/null || echo "?")
echo "end: RSS ${end_rss} KiB (growth $((end_rss - start_rss)) KiB over ${minutes} min), X windows ${end_windows}"
echo "frames drawn: ${frames} in $((warmup + minutes * 60)) s; exit code ${EXIT_CODE}"
