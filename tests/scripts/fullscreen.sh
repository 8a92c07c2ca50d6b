#!/usr/bin/env bash
# Full-screen mode from outside, as a user meets it: real X input through
# xdotool against the real executable in its own Xvfb. With "desktop", the
# same under a window manager with a panel (start_desktop), as users run it:
# the window must also be full screen for the manager, undecorated and above
# the panel.
# usage: fullscreen.sh PATH/TO/Sealume.scr [desktop]
source "$(dirname "$0")/testlib.sh"
scr=$1
desktop=${2:-}

# Small screens keep each software-rendered frame short, so that input is
# handled promptly and not merged while a frame is drawn.
start_xvfb -screen 0 320x240x24
MONITORS=(320x240+0+0)
[ -z "$desktop" ] || start_desktop

# start_saver: starts `Sealume.scr /s` and sets $saver and $window.
start_saver() {
    "$scr" /s >/dev/null 2>"$TEST_TMP/saver.log" &
    saver=$!
    track "$saver"
    window=$(first_window "$saver" 10) || fail "no full-screen window appeared; the saver said: $(cat "$TEST_TMP/saver.log")"
    frames_drawn "$window" 2 || fail "the full-screen window shows no moving picture"
}

echo "== covers the screen"
start_saver
geometry=$(window_geometry "$window")
[ "$geometry" = "320x240+0+0" ] || fail "window geometry is $geometry, expected 320x240+0+0"
echo "ok: one window at $geometry"
ON_MONITOR=("$window")
[ -z "$desktop" ] || full_screen_over_panels

echo "== 11 moves are tolerated, the 12th ends it"
twelve_moves "$window" 20 30 7 5

echo "== S copies the frame and the saver goes on"
start_saver
# The sea changes from pixel to pixel within a few frames, so the copy is
# held against the window's pictures just before and after S by what
# changes slowly: the mean and spread of each channel.
statistics() {
    convert "$1" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:standard_deviation.r] %[fx:standard_deviation.g] %[fx:standard_deviation.b]\n' info:
}
import -window "$window" "$TEST_TMP/before.png"
xdotool key s
import -window "$window" "$TEST_TMP/after.png"
png="$TEST_TMP/clip.png"
clipboard_image "$png" 5 || fail "nothing on the clipboard after S"
size=$(identify -format '%wx%h' "$png")
[ "$size" = "320x240" ] || fail "clipboard image is $size, expected 320x240"
shows_sea "$png" || fail "the clipboard image shows no sea: $(sea_figures)"
{ statistics "$TEST_TMP/before.png"; statistics "$TEST_TMP/after.png"; statistics "$png"; } | awk '
    NR < 3 { for (i = 1; i <= NF; i++) { lo[i] = (NR == 1 || $i < lo[i]) ? $i : lo[i]; hi[i] = (NR == 1 || $i > hi[i]) ? $i : hi[i] } }
    NR == 3 { for (i = 1; i <= NF; i++) if ($i < lo[i] - 0.03 || $i > hi[i] + 0.03) bad = bad " " i ": " $i " outside " lo[i] ".." hi[i] }
    END { if (bad != "") { print "clipboard image differs from the window (mean r g b, spread r g b) in" bad; exit 1 } }' >&2 ||
    fail "the clipboard image is not the frame the window shows"
kill -0 "$saver" 2>/dev/null || fail "S ended the saver"
echo "ok: S put the $size frame of the sea on the clipboard and the saver runs on"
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

echo "PASS"
