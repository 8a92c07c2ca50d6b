#!/usr/bin/env bash
# SIGTERM and SIGINT end every mode as a quit does: exit code 0, after the
# program has taken its windows off the screen itself; a program held up
# outside its event loop, by the signal.
# usage: signals.sh PATH/TO/Sealume.scr
source "$(dirname "$0")/testlib.sh"
scr=$1
start_xvfb -screen 0 320x240x24

start_host 120x90
host=$HOST
watch_root

for signal in TERM INT; do
    for mode in "/s" "/p $((host))" "/c"; do
        root_mark
        # shellcheck disable=SC2086
        "$scr" $mode >/dev/null 2>&1 &
        pid=$!
        track "$pid"
        first_window "$pid" "$(scaled 5)" >/dev/null || fail "'$mode' showed no window"
        windows=$(find_windows --onlyvisible --pid "$pid" || true)
        for window in $windows; do
            frames_drawn "$window" 2 || fail "'$mode' does not draw in window $window"
        done
        kill -"$signal" "$pid"
        wait_for_exit "$pid" "$(scaled 5)" || fail "SIG$signal did not end '$mode'"
        [ "$EXIT_CODE" = 0 ] || fail "SIG$signal ended '$mode' with exit code $EXIT_CODE"
        for window in $windows; do
            withdrew "$window" || fail "'$mode' ended on SIG$signal without taking down window $window"
        done
        echo "ok: SIG$signal ends '$mode' with exit code 0, its windows taken down"
    done
done

# A host may stop the saver while it is still starting, before its window
# is on the screen; that too is an orderly quit.
root_mark
"$scr" /s >/dev/null 2>&1 &
pid=$!
track "$pid"
# The signal goes once the saver catches it (SigCgt holds bit 15, SIGTERM).
caught=""
for _ in $(seq 1 $(($(scaled 5) * 100))); do
    mask=$(sed -n 's/^SigCgt:\s*//p' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$mask" ] && [ $((0x$mask & 0x4000)) != 0 ] && { caught=yes; break; }
    sleep 0.01
done
[ -n "$caught" ] || fail "the saver never caught SIGTERM"
# A move of the host marks the moment in the root window's events.
xdotool windowmove --sync "$host" 3 7
kill -TERM "$pid"
wait_for_exit "$pid" "$(scaled 10)" || fail "SIGTERM during start-up did not end the saver"
[ "$EXIT_CODE" = 0 ] || fail "SIGTERM during start-up ended the saver with exit code $EXIT_CODE"
order=$(root_events_since_mark | awk '
    /^ConfigureNotify/ { configure = 1; next }
    configure && /\(3,7\)/ { print "moved"; exit }
    /^MapNotify/ { print "mapped"; exit }
    { configure = 0 }')
[ "$order" = moved ] || fail "the saver's window was on the screen before SIGTERM went: not a start-up case ($order)"
echo "ok: SIGTERM during start-up, before the window is shown, ends '/s' with exit code 0"

# A saver whose GUI thread is held up, here waiting for a session bus that
# answers nothing, never reaches the event loop that serves the quit; the
# signal still ends it, by its default action, 10 s later.
start_silent_bus
"$scr" /s >/dev/null 2>&1 &
pid=$!
track "$pid"
wait_until "$(scaled 10)" asks_bus "$pid" || fail "the saver never asked the session bus"
kill -TERM "$pid"
wait_for_exit "$pid" "$(scaled 15)" || fail "SIGTERM did not end a saver held up waiting for the session bus"
[ "$EXIT_CODE" = $((128 + 15)) ] || fail "the held-up saver ended with exit code $EXIT_CODE, not by SIGTERM"
echo "ok: SIGTERM ends a saver held up waiting for the session bus, by the signal"
echo PASS
