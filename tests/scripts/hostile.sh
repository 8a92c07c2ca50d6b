#!/usr/bin/env bash
# Malformed command lines and a missing OpenGL, against the real executable:
# every case ends with exit code 0, on its own (preview without a host) or on
# Escape (the settings dialog and the saver), with no crash. Without an X
# server, or when it goes away under any mode, the exit code is 1.
# usage: hostile.sh PATH/TO/Sealume.scr
source "$(dirname "$0")/testlib.sh"
scr=$1
start_xvfb -screen 0 320x240x24

long=$(printf '/%.0s' $(seq 1 10000))
# check NAME HOW ARGS...: runs Sealume.scr ARGS; HOW is "own" (must end by
# itself) or "escape" (must show a window that Escape ends).
check() {
    local name=$1 how=$2
    shift 2
    "$scr" "$@" >/dev/null 2>"$TEST_TMP/err.log" &
    local pid=$!
    track "$pid"
    EXIT_CODE=""
    if [ "$how" = escape ]; then
        local window i
        window=$(first_window "$pid" 10) || fail "$name: no window appeared ($(cat "$TEST_TMP/err.log"))"
        # Press Escape on whichever window the program shows now (a window
        # may be replaced while it starts), until the program ends.
        for i in $(seq 1 5); do
            sleep 0.3
            window=$(find_windows --onlyvisible --pid "$pid" | tail -n1 || true)
            [ -n "$window" ] || break
            xdotool windowfocus "$window" 2>/dev/null || true
            xdotool key Escape 2>/dev/null || true
            wait_for_exit "$pid" 1 && break
        done
    fi
    # A preview without a host ends after its two seconds of waiting and
    # the first check a second later; the rest is its start, which a busy
    # machine stretches (seen: over 6 s beside the Wine tests).
    if [ -z "$EXIT_CODE" ]; then
        wait_for_exit "$pid" "$(scaled 10)" || fail "$name: still running"
    fi
    [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE ($(tail -n 5 "$TEST_TMP/err.log"))"
    echo "ok: $name"
}

check "/p" own /p
check "/p \"\"" own /p ""
check "/p -1" own /p -1
check "/p 2^64" own /p 18446744073709551616
check "/p abc" own /p abc
check "/" escape /
check "\"\"" escape ""
check "10,000 characters" escape "$long"
check "Cyrillic /с" escape "/с"
check "Greek /σ" escape "/σ"
check "Arabic" escape "/ع" "١٢٣"
check "CJK" escape "/設定"
check "emoji" escape "/🌊" "🌊"
check "/s then noise" escape /s "$long" ""

echo "== without OpenGL"
export QT_XCB_GL_INTEGRATION=none
check "no GL: /s" escape /s
check "no GL: /c" escape /c
check "no GL: /p 0" own /p 0
start_host 100x80
"$scr" /p "$((HOST))" >/dev/null 2>&1 &
pid=$!
track "$pid"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "no GL: the preview ended while its host lives"
kill "$HOST_PID"
wait_for_exit "$pid" "$(scaled 4)" || fail "no GL: the preview outlived its host"
[ "$EXIT_CODE" = 0 ] || fail "no GL: the preview ended with exit code $EXIT_CODE"
echo "ok: no GL: the preview ends with its host"
unset QT_XCB_GL_INTEGRATION

echo "== no X server at all"
for display in "" ":$((900 + RANDOM % 90))"; do
    for mode in /s /c "/p 123"; do
        # shellcheck disable=SC2086
        DISPLAY=$display "$scr" $mode >/dev/null 2>&1 &
        pid=$!
        track "$pid"
        wait_for_exit "$pid" 3 || fail "'$mode' hangs without an X server (DISPLAY='$display')"
        [ "$EXIT_CODE" = 1 ] || fail "'$mode' without an X server (DISPLAY='$display') ended with status $EXIT_CODE, not 1"
    done
    echo "ok: every mode ends with status 1 when DISPLAY='$display' names no X server"
done

echo "== the X server goes away"
# First with no session bus: the program starts one on the X server
# (dbus-launch), which ends it with the server. Then with one that answers
# nothing: the server goes while the GUI thread waits for the bus.
for bus in none silent; do
    [ "$bus" = none ] || start_silent_bus
    for mode in /s /c /p; do
        what="$mode (session bus: $bus)"
        args=("$mode")
        # The preview's host goes with the server: the lost connection, not
        # the lost host, decides its status.
        [ "$mode" != /p ] || { start_host 100x80; args+=("$((HOST))"); }
        "$scr" "${args[@]}" >/dev/null 2>&1 &
        pid=$!
        track "$pid"
        if [ "$bus" = none ]; then
            # The server goes while the program shows its window.
            first_window "$pid" "$(scaled 10)" >/dev/null || fail "$what showed no window"
        else
            wait_until "$(scaled 10)" asks_bus "$pid" || fail "$what never asked the session bus"
        fi
        kill "$DISPLAY_PID"
        wait "$DISPLAY_PID" 2>/dev/null || true
        wait_for_exit "$pid" "$(scaled 5)" || fail "$what hangs after the X server went away"
        # A lost connection is a truthful failure, not a crash.
        [ "$EXIT_CODE" = 1 ] || fail "$what ended with status $EXIT_CODE, not 1, when the X server went away"
        echo "ok: $what ends with status 1 when the X server goes away"
        start_xvfb -screen 0 320x240x24
    done
done

echo PASS
