#!/usr/bin/env bash
# Full-screen mode while monitors come, go and change, as on a desktop whose
# monitors sleep and wake, or a laptop that is docked: an Xorg server with
# the dummy video driver and RandR outputs (DUMMY0, DUMMY1, ...), without
# Xinerama, as a modern X desktop reports its monitors. After each change
# exactly one saver window lies on each monitor, and each draws the sea.
# With "scaled", two monitors side by side at different scale factors
# instead, as QT_SCREEN_SCALE_FACTORS sets them: each window lies exactly on
# its monitor, and each monitor shows the sea up to its edges and the very
# picture that a monitor at 100 % shows, not a part of it or more.
# Runs as root, like Xorg.
# usage: monitors.sh PATH/TO/Sealume.scr [scaled PATH/TO/sealume-render PATH/TO/libsealume-stillclock.so]
source "$(dirname "$0")/testlib.sh"
scr=$1
command -v Xorg >/dev/null || { echo "SKIP: no Xorg (Debian: xserver-xorg-core, xserver-xorg-video-dummy)"; exit 77; }
command -v xrandr >/dev/null || { echo "SKIP: no xrandr (Debian: x11-xserver-utils)"; exit 77; }
export LIBGL_ALWAYS_SOFTWARE=1

start_randr_xorg

# The modes the monitors take; DUMMY1's second mode is larger than its
# first, and it goes back to the smaller one after.
for mode in 640x400 480x300 560x350; do
    xrandr --newmode "sealume-$mode" $(mode_timing "$mode")
done
xrandr --addmode DUMMY0 sealume-640x400
xrandr --addmode DUMMY1 sealume-480x300
xrandr --addmode DUMMY1 sealume-560x350

# monitors: the monitors the X server reports now, as WxH+X+Y, one a line.
# Asking for them makes the server poll its outputs, which Qt does not do.
monitors() {
    xrandr --listmonitors | sed -n 's|^ *[0-9]*: [+*]* *[^ ]* \([0-9]*\)/[0-9]*x\([0-9]*\)/[0-9]*\(+[0-9]*+[0-9]*\) .*|\1x\2\3|p'
}

# change WHAT XRANDR-ARGS...: changes the outputs, and checks that the X
# server then reports the monitors $MONITORS.
change() {
    local what=$1 now
    shift
    echo "== $what"
    xrandr "$@" || fail "xrandr $* failed"
    now=$(monitors | paste -sd ' ')
    [ "$now" = "${MONITORS[*]}" ] || fail "the X server reports the monitors $now, expected ${MONITORS[*]}"
}

# sorted WORDS...: the words in order, on one line.
sorted() { printf '%s\n' "$@" | sort | tr '\n' ' '; }

# edges_show_sea I: the strips along the four edges of monitor I show the
# sea: a view that draws only the part it had before a resize leaves a
# strip along one of them black. (The picture's middle is dark.)
edges_show_sea() {
    local width height x y edge png
    IFS=x+ read -r width height x y <<<"${MONITORS[$1]}"
    for edge in "40x${height}+${x}+${y}" "40x${height}+$((x + width - 40))+${y}" \
        "${width}x40+${x}+${y}" "${width}x40+${x}+$((y + height - 40))"; do
        png=$TEST_TMP/edge.png
        root_shows_sea "$png" "$(scaled 4)" "$edge" ||
            fail "monitor $1 (${MONITORS[$1]}) shows no sea along its edge $edge: $(sea_figures)"
    done
}

# covered: the saver's visible windows come to lie exactly on $MONITORS, one
# on each, within a few seconds; each draws, and each monitor shows the sea
# up to its edges.
covered() {
    local expected seen i
    expected=$(sorted "${MONITORS[@]}")
    for i in $(seq 1 $(($(scaled 10) * 10))); do
        kill -0 "$saver" 2>/dev/null || fail "the saver ended by itself"
        seen=$(saver_geometries)
        [ "$(sorted $seen)" = "$expected" ] && break
        sleep 0.1
    done
    [ "$(sorted $seen)" = "$expected" ] ||
        fail "the saver's windows lie at $seen, the monitors at ${MONITORS[*]}"
    windows_on_monitors
    monitors_show_sea 20
    for i in "${!MONITORS[@]}"; do
        edges_show_sea "$i"
    done
    echo "ok: and along all four edges of each"
}

# true_pictures: each monitor shows what sealume-render draws at its size
# at T = 0, within a shade: the saver runs with the still clock, so every
# frame is that picture. A view that sends the shader a size in other than
# framebuffer pixels (a ratio rounded to a whole number, another monitor's
# ratio) shows a part of the picture, or more than the picture.
true_pictures() {
    local i width height shot reference difference
    # matches_reference I: monitor I, grabbed into $shot, is $reference
    # within an RMSE (normalised to 0..1) of 0.01; sets difference.
    matches_reference() {
        import -window root -crop "${MONITORS[$1]}" +repage "$shot"
        # compare exits 1 on any difference.
        difference=$(compare -metric RMSE "$shot" "$reference" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p' || true)
        awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.01) }'
    }
    for i in "${!MONITORS[@]}"; do
        IFS=x+ read -r width height _ <<<"${MONITORS[$i]}"
        reference=$TEST_TMP/reference-$i.png
        "$render" --size "${width}x${height}" --time 0 --out "$reference" 2>"$TEST_TMP/render.log" ||
            fail "sealume-render failed: $(cat "$TEST_TMP/render.log")"
        shot=$TEST_TMP/still-$i.png
        # Until the window is shown and drawn at its monitor's size.
        wait_until "$(scaled 20)" matches_reference "$i" ||
            fail "monitor $i (${MONITORS[$i]}, factor ${FACTORS[$i]}) does not show the picture at 100 %: RMSE $difference (at most 0.01)"
        echo "ok: monitor $i (${MONITORS[$i]}, factor ${FACTORS[$i]}) shows the picture at 100 %: RMSE $difference"
    done
}

if [ "${2:-}" = scaled ]; then
    render=$3
    still=$4
    # The shim is loaded ahead of a sanitizer runtime.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
    MONITORS=(640x400+0+0 480x300+640+0)
    # Both give whole logical sizes: 512x320 and 320x200.
    FACTORS=(1.25 1.5)
    change "two monitors, at ${FACTORS[0]} and ${FACTORS[1]}" --output DUMMY0 --mode sealume-640x400 --output DUMMY1 --mode sealume-480x300 --right-of DUMMY0
    factors="DUMMY0=${FACTORS[0]};DUMMY1=${FACTORS[1]}"
    xdotool mousemove --sync 600 50
    QT_SCREEN_SCALE_FACTORS=$factors "$scr" /s >/dev/null 2>"$TEST_TMP/saver.log" &
    saver=$!
    track "$saver"
    covered
    xdotool mousemove --sync 300 200 click 1
    expect_exit_zero "a click"

    echo "== with the clock stopped, each monitor shows the picture at 100 %"
    QT_SCREEN_SCALE_FACTORS=$factors LD_PRELOAD=$still "$scr" /s >/dev/null 2>"$TEST_TMP/saver.log" &
    saver=$!
    track "$saver"
    true_pictures
    [ -z "${SEALUME_SCREENSHOTS:-}" ] || cp "$TEST_TMP"/still-*.png "$SEALUME_SCREENSHOTS"
    # The still clock stops Qt's timers too; input still ends the saver.
    xdotool mousemove --sync 300 200 click 1
    expect_exit_zero "a click"
    echo "PASS"
    exit 0
fi

MONITORS=(640x400+0+0 480x300+640+0)
change "two monitors at the start" --output DUMMY0 --mode sealume-640x400 --output DUMMY1 --mode sealume-480x300 --right-of DUMMY0
# The pointer stands still from here to the end: the windows that come and
# go under it must not end the saver by themselves.
xdotool mousemove --sync 600 50
"$scr" /s >/dev/null 2>"$TEST_TMP/saver.log" &
saver=$!
track "$saver"
covered

MONITORS=(640x400+0+0)
change "the second monitor off" --output DUMMY1 --off
covered

MONITORS=(640x400+0+0 480x300+640+0)
change "the second monitor back" --output DUMMY1 --mode sealume-480x300 --right-of DUMMY0
covered

MONITORS=(640x400+0+0 560x350+640+0)
change "the second monitor's mode changed" --output DUMMY1 --mode sealume-560x350
covered
echo "== S on the changed monitor copies its frame at the new size"
xdotool windowfocus --sync "${ON_MONITOR[1]}" key s
png=$TEST_TMP/clipboard.png
clipboard_image "$png" || fail "no image on the clipboard after S"
size=$(identify -format '%wx%h' "$png")
[ "$size" = 560x350 ] || fail "S copied a $size frame; the monitor is 560x350"
shows_sea "$png" || fail "the copied frame shows no sea: $(sea_figures)"
echo "ok: S copied a $size frame of the sea"

# A view that keeps drawing for its old, larger size leaves black bands
# along the edges of the smaller one.
MONITORS=(640x400+0+0 480x300+640+0)
change "the second monitor's mode made smaller again" --output DUMMY1 --mode sealume-480x300
covered

MONITORS=(480x300+0+0)
change "the first monitor off" --output DUMMY0 --off
covered

# No monitor at all: the saver waits, and covers the first that comes back.
MONITORS=()
change "the last monitor off" --output DUMMY1 --off
sleep 1
kill -0 "$saver" 2>/dev/null || fail "the saver ended when the last monitor went"
echo "ok: the saver runs on without a monitor"
MONITORS=(640x400+0+0)
change "the first monitor back" --output DUMMY0 --mode sealume-640x400
covered

[ -z "${SEALUME_SCREENSHOTS:-}" ] || cp "$TEST_TMP"/monitor-*.png "$png" "$SEALUME_SCREENSHOTS"
echo "== a click ends the program"
xdotool mousemove --sync 300 200 click 1
expect_exit_zero "a click on the monitor that came back"
echo "PASS"
