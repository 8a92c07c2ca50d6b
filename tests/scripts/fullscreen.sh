#!/usr/bin/env bash
# Full-screen mode from outside, as a user meets it: real X input through
# xdotool against the real executable in its own Xvfb.
# usage: fullscreen.sh PATH/TO/Sealume.scr
source "$(dirname "$0")/xlib.sh"
scr=$1

# Small screens keep each software-rendered frame short, so that input is
# handled promptly and not merged while a frame is drawn.
start_xvfb -screen 0 320x240x24

# start_saver: starts `Sealume.scr /s` and sets $saver and $window.
start_saver() {
    "$scr" /s >/dev/null 2>"$XLIB_TMP/saver.log" &
    saver=$!
    track "$saver"
    window=""
    local i
    for i in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --pid "$saver" 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no full-screen window appeared; the saver said: $(cat "$XLIB_TMP/saver.log")"
    sleep 0.5 # let the first frames land
}

expect_exit_zero() {
    local what=$1
    wait_for_exit "$saver" "$(scaled 5)" || fail "$what did not end the saver"
    [ "$EXIT_CODE" = 0 ] || fail "$what ended the saver with exit code $EXIT_CODE"
    echo "ok: $what ends the saver with exit code 0"
}

echo "== covers the screen"
start_saver
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x","y" "w"x"h}')
[ "$geometry" = "0,0 320x240" ] || fail "window geometry is $geometry, expected 0,0 320x240"
echo "ok: one window at $geometry"

echo "== 11 moves are tolerated, the 12th ends it"
for i in $(seq 1 11); do
    xdotool mousemove $((20 + i * 7)) $((30 + i * 5))
    sleep 0.25
done
sleep 0.5
kill -0 "$saver" 2>/dev/null || fail "the saver ended before the 12th move"
echo "ok: still running after 11 moves"
xdotool mousemove 250 200
expect_exit_zero "the 12th move"

echo "== S copies the frame and the saver goes on"
start_saver
xdotool key s
png="$XLIB_TMP/clip.png"
for i in $(seq 1 50); do
    xclip -selection clipboard -t image/png -o >"$png" 2>/dev/null && [ -s "$png" ] && break
    sleep 0.1
done
[ -s "$png" ] || fail "nothing on the clipboard after S"
size=$(identify -format '%wx%h' "$png")
[ "$size" = "320x240" ] || fail "clipboard image is $size, expected 320x240"
kill -0 "$saver" 2>/dev/null || fail "S ended the saver"
echo "ok: S put a $size PNG on the clipboard and the saver runs on"
xdotool key Escape
expect_exit_zero "Escape"

echo "== a click ends it"
start_saver
xdotool click 1
expect_exit_zero "a click"

echo "== a key ends it"
start_saver
xdotool key a
expect_exit_zero "the A key"

echo "== one window per screen"
kill "$XVFB_PID"
start_xvfb -extension RANDR +xinerama -screen 0 320x240x24 -screen 1 200x150x24
start_saver
# The windows appear one after the other.
for _ in $(seq 1 100); do
    count=$(xdotool search --onlyvisible --pid "$saver" 2>/dev/null | wc -l)
    [ "$count" -ge 2 ] && break
    sleep 0.1
done
sleep 0.5
count=$(xdotool search --onlyvisible --pid "$saver" | wc -l)
[ "$count" = 2 ] || fail "$count windows for two screens"
geometries=$(for w in $(xdotool search --onlyvisible --pid "$saver"); do
    xwininfo -id "$w" | awk '/Width/{w=$2} /Height/{h=$2} END{print w"x"h}'
done | sort | tr '\n' ' ')
# Xvfb lays both screens out at the origin; each window takes its screen's size.
[ "$geometries" = "200x150 320x240 " ] || fail "window sizes are $geometries"
echo "ok: two windows, $geometries"
xdotool key Escape
expect_exit_zero "Escape with two screens"

echo "PASS"
