#!/usr/bin/env bash
# The sea moves smoothly: the real executable repaints its view every 25 ms.
# On a screen so small that a frame costs a few milliseconds, the time
# between the frames that reach the screen (libsealume-framecount.so,
# preloaded) is the view's own repaint interval. A view that repaints four
# times a second, or waits for something else between frames, fails.
# usage: cadence.sh PATH/TO/Sealume.scr PATH/TO/libsealume-framecount.so
source "$(dirname "$0")/testlib.sh"
scr=$1
shim=$2
export LIBGL_ALWAYS_SOFTWARE=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$TEST_TMP}
# The shim that logs the frames is loaded ahead of a sanitizer runtime.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

start_xvfb -screen 0 64x48x24
frames=$TEST_TMP/frames.log
: >"$frames"
LD_PRELOAD=$shim SEALUME_FRAMETIMES_FILE=$frames "$scr" /s >/dev/null 2>"$TEST_TMP/saver.log" &
saver=$!
track "$saver"

# The first frames come with the shader's compilation; the cadence is read
# from the 80 frames after the first 20.
for _ in $(seq 1 $(($(scaled 60) * 10))); do
    [ "$(wc -l <"$frames")" -ge 100 ] && break
    kill -0 "$saver" 2>/dev/null || fail "the saver ended by itself: $(cat "$TEST_TMP/saver.log")"
    sleep 0.1
done
[ "$(wc -l <"$frames")" -ge 100 ] || fail "the saver drew only $(wc -l <"$frames") frames in $(scaled 60) s"
xdotool key a
expect_exit_zero "the A key"

# The median of the intervals, so that a frame the machine held up now and
# then does not count.
read -r median slowest <<<"$(sed -n '21,100p' "$frames" | awk '
    NR > 1 { print $1 - last } { last = $1 }' | sort -n | awk '
    { interval[NR] = $1 } END { print interval[int((NR + 1) / 2)], interval[NR] }')"
echo "time between frames: median $median ms, longest $slowest ms (the view's timer: 25 ms)"
# A little over the timer's 25 ms: the frame's own cost, and the timer's
# coarseness (Qt may fire a coarse timer up to 5 % late).
[ "$median" -le "$(scaled 40)" ] || fail "the view repaints every $median ms, not every 25 ms"
echo "PASS"
