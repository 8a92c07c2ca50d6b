#!/usr/bin/env bash
# Preview mode from outside: the real executable embedded in a window owned
# by another X client (xlogo), then started with handles that name no window.
# Usage: preview.sh PATH/TO/Sealume.scr
source "$(dirname "$0")/testlib.sh"

sealume=$1
start_xvfb
export LIBGL_ALWAYS_SOFTWARE=1
shot=$TEST_TMP/host.png

# child_line HOST: the line of xwininfo's child list that is the preview.
child_line() { xwininfo -children -id "$1" | grep '"Sealume.scr"' || true; }

# no_x_errors FILE: the saver writes nothing about X errors.
no_x_errors() {
    if grep -E 'XCB error|X Error|BadWindow|BadDrawable' "$1" >&2; then
        fail "X errors on stderr"
    fi
}

# A bystander, started first so that it never takes over the host's ids.
xlogo -geometry 100x100 -name bystander &
bystander=$!
track "$bystander"
other_id=$(wait_for_window bystander 10) || fail "the bystander xlogo did not appear"

xlogo -geometry 200x150 &
host_pid=$!
track "$host_pid"
host=$(wait_for_window xlogo 10) || fail "xlogo did not appear"

"$sealume" /p "$host" 2>"$TEST_TMP/embedded.err" &
saver=$!
track "$saver"

# One child of 200x150 at the host's origin. (It is adopted before it is
# shown, and takes its size when shown.)
for _ in $(seq 1 100); do
    child_line "$host" | grep -q ' 200x150+0+0 ' && break
    sleep 0.1
done
line=$(child_line "$host")
[ "$(printf '%s\n' "$line" | grep -c .)" -eq 1 ] || fail "expected one preview child of $host, got: '$line'"
printf '%s\n' "$line" | grep -q ' 200x150+0+0 ' || fail "preview child has the wrong place or size: $line"
child=$(printf '%s\n' "$line" | awk '{print $1}')
xwininfo -id "$child" | grep -q 'Map State: IsViewable' || fail "preview child is not viewable"

# The host shows the sea, not xlogo's white and black.
window_shows_sea "$host" "$shot" "$(scaled 40)" ||
    { cp "$shot" /tmp/sealume-preview-host.png; fail "host does not show the sea: $(sea_figures) (saved /tmp/sealume-preview-host.png)"; }

# Real input over the preview changes nothing.
xdotool mousemove --window "$host" 100 75 click 1 click 3
for i in $(seq 1 20); do xdotool mousemove --window "$host" $((20 + i * 7)) $((20 + i * 5)); done
xdotool key Escape space s Return
xdotool windowsize "$host" 320 240
sleep 1
kill -0 "$saver" 2>/dev/null || fail "input or a host resize ended the preview"
printf '%s\n' "$(child_line "$host")" | grep -q ' 200x150+0+0 ' || fail "preview moved or resized: $(child_line "$host")"

# The host goes: the saver ends with code 0.
kill "$host_pid"
start=$(date +%s%N)
wait_for_exit "$saver" "$(scaled 2)" || fail "preview still running $(scaled 2) s after its host went"
echo "preview ended $(( ($(date +%s%N) - start) / 1000000 )) ms after its host went"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE after the host went"
no_x_errors "$TEST_TMP/embedded.err"

# Handles that name no window: the saver gives up quietly, never showing a
# window of its own. $host is gone by now; the low 32 bits of $wide name the
# bystander.
wide=$((other_id + 4294967296))
# Every window mapped on the screen, or moved into another window, however
# briefly: each case looks at what happened since it started.
watch_root
for args in "/p 0x1A2B" "/p" "/p $host" "/p -1" "/p $wide" "/p 99999999999999999999"; do
    root_mark
    # shellcheck disable=SC2086
    "$sealume" $args 2>"$TEST_TMP/none.err" &
    saver=$!
    track "$saver"
    start=$(date +%s%N)
    # It waits two seconds for the host and checks a second later; the
    # rest is its start, which a busy machine stretches.
    while kill -0 "$saver" 2>/dev/null; do
        [ $(( ($(date +%s%N) - start) / 1000000 )) -lt "$(scaled 10000)" ] || fail "'$args' still running after $(scaled 10) s"
        sleep 0.1
    done
    wait_for_exit "$saver" 1
    events=$(root_events_since_mark)
    ! grep -q '^MapNotify' <<<"$events" || fail "'$args' put a window on the screen: $(grep -A2 '^MapNotify' <<<"$events")"
    # A window taken into another leaves the root window with a ReparentNotify.
    ! grep -q '^ReparentNotify' <<<"$events" ||
        fail "'$args' moved a window into another: $(grep -A2 '^ReparentNotify' <<<"$events")"
    echo "'$args' ended with code $EXIT_CODE after $(( ($(date +%s%N) - start) / 1000000 )) ms"
    [ "$EXIT_CODE" -eq 0 ] || fail "'$args' ended with code $EXIT_CODE"
    no_x_errors "$TEST_TMP/none.err"
done
# The bystander goes before the X server does, quietly.
kill "$bystander"
wait_for_exit "$bystander" 5 || true
echo "PASS"
