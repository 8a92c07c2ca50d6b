#!/usr/bin/env bash
# ./run.sh without a display: it runs the saver in a private Xvfb, takes a
# screenshot and stops everything quietly, the saver before the X server.
# With a display, ./run.sh ARGS starts Sealume.scr ARGS there: /s the
# full-screen saver, no argument the settings dialog.
# usage: runsh.sh SOURCE-DIR BUILD-DIR
source "$(dirname "$0")/testlib.sh"
source_dir=$1
build_dir=$2
shot=$TEST_TMP/shot.png
out=$TEST_TMP/run.out

status=0
env -u DISPLAY SEALUME_BUILD_DIR="$build_dir" SEALUME_SCREENSHOT="$shot" \
    bash "$source_dir/run.sh" /s >"$out" 2>&1 || status=$?
cat "$out"
[ "$status" = 0 ] || fail "run.sh ended with exit code $status"
grep -q '^Screenshot saved to ' "$out" || fail "run.sh saved no screenshot"
[ "$(identify -format '%wx%h' "$shot")" = 1280x720 ] || fail "the screenshot is not 1280x720"
shows_sea "$shot" || fail "the screenshot shows no sea: $(sea_figures)"
# Anything about the X connection means the server went before the saver.
if grep -Ei 'X11 connection|XIO|I/O error|X Error|xcb' "$out" >&2; then
    fail "run.sh printed X connection errors"
fi
# The saver ends on the SIGTERM that run.sh stops it with; one that had to
# be killed did not end in order.
! grep -q 'outlived SIGTERM' "$out" || fail "run.sh had to kill the saver: SIGTERM did not end it"
echo "ok: without a display, run.sh /s saved a 1280x720 screenshot of the sea and stopped quietly"

# With a display: ARGS | what run.sh shows on it. The program takes the
# place of run.sh's process, as the shell that started it waits for it.
start_xvfb -screen 0 320x240x24
for row in "/s|a window covering the screen|320x240+0+0" "|the settings dialog|Settings"; do
    IFS='|' read -r args what expected <<<"$row"
    command="./run.sh${args:+ $args}"
    # shellcheck disable=SC2086
    SEALUME_BUILD_DIR="$build_dir" bash "$source_dir/run.sh" $args >"$out" 2>&1 &
    pid=$!
    track "$pid"
    window=$(first_window "$pid" "$(scaled 120)") || fail "$command showed no window on the display: $(cat "$out")"
    [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$build_dir/Sealume.scr")" ] ||
        fail "$command runs $(readlink "/proc/$pid/exe"), not the build's Sealume.scr"
    case $expected in
    Settings) shown=$(xdotool getwindowname "$window") ;;
    *) shown=$(window_geometry "$window") ;;
    esac
    [ "$shown" = "$expected" ] || fail "$command shows '$shown', not $what ($expected)"
    frames_drawn "$window" 2 || fail "$command shows no moving picture"
    xdotool windowfocus --sync "$window" key Escape
    wait_for_exit "$pid" "$(scaled 10)" || fail "Escape did not end $command"
    [ "$EXIT_CODE" = 0 ] || fail "$command ended with exit code $EXIT_CODE after Escape"
    echo "ok: with a display, $command shows $what, and Escape ends it with 0"
done
echo PASS
