#!/usr/bin/env bash
# SIGTERM and SIGINT end every mode as a quit does: exit code 0 and no
# window left behind.
# usage: signals.sh PATH/TO/Sealume.scr
source "$(dirname "$0")/xlib.sh"
scr=$1
start_xvfb -screen 0 320x240x24

start_host 120x90
host=$HOST

windows_of() { xdotool search --pid "$1" 2>/dev/null | wc -l; }
# xlogo has a child window of its own; the preview adds one more.
host_children() { xwininfo -id "$host" -children | awk '/child(ren)?:$/{print $1}' | grep -E '^[0-9]+$' || echo 0; }
baseline=$(host_children)

for signal in TERM INT; do
    for mode in "/s" "/p $((host))" "/c"; do
        # shellcheck disable=SC2086
        "$scr" $mode >/dev/null 2>&1 &
        pid=$!
        track "$pid"
        for _ in $(seq 1 50); do
            [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt 0 ] && break
            [ "$(host_children)" -gt "$baseline" ] && break
            sleep 0.1
        done
        sleep 0.5
        kill -"$signal" "$pid"
        wait_for_exit "$pid" "$(scaled 5)" || fail "SIG$signal did not end '$mode'"
        [ "$EXIT_CODE" = 0 ] || fail "SIG$signal ended '$mode' with exit code $EXIT_CODE"
        [ "$(windows_of "$pid")" = 0 ] || fail "'$mode' left a window after SIG$signal"
        [ "$(host_children)" = "$baseline" ] || fail "'$mode' left a child in the host after SIG$signal"
        echo "ok: SIG$signal ends '$mode' with exit code 0"
    done
done
# A host may stop the saver while it is still starting (here: before its
# first frame is drawn); that too is an orderly quit.
"$scr" /s >/dev/null 2>&1 &
pid=$!
track "$pid"
sleep 0.5
kill -TERM "$pid"
wait_for_exit "$pid" 10 || fail "SIGTERM during start-up did not end the saver"
[ "$EXIT_CODE" = 0 ] || fail "SIGTERM during start-up ended the saver with exit code $EXIT_CODE"
echo "ok: SIGTERM during start-up ends '/s' with exit code 0"
echo PASS
