#!/usr/bin/env bash
# Sealume on a Wayland desktop, as its users run it: sway (start_sway of
# scripts/sway.sh) with $MONITORS as outputs side by side and a bar docked
# along their tops, input through the seat that wayvnc gives it. Sealume is
# started as a user's desktop starts it: no QT_QPA_PLATFORM, and
# XDG_SESSION_TYPE=tty, as when sway is started from a console.
#   outputs: with XWayland there as well, the full-screen mode still covers
#            every output natively: one layer surface on each, above the bar,
#            none a window of sway's, the sea moving on each; outputs that
#            come, are switched off and on again and change their mode are
#            followed; a click ends it with 0
#   input:   without XWayland: another program full screen before the saver
#            is full screen after it; 11 moves do nothing, the 12th ends the
#            saver with 0; S copies the frame to the Wayland clipboard; a
#            key, a click, SIGTERM end it with 0; losing the compositor ends
#            it with 1, and with no compositor and no X server it exits 1
#   idle:    swayidle starts it when the desktop goes idle; a key ends it
#   preview: the preview stays on X11 where both are there, as its hosts
#            are X11 programs
#   fallback: on a compositor without layer surfaces (weston, as GNOME's
#            Mutter), the saver's window is full screen on the output, and
#            draws
# Runs as root; sway itself runs as nobody.
# usage: wayland.sh CHECK PATH/TO/Sealume.scr
source "$(dirname "$0")/testlib.sh"
source "$(dirname "$0")/../../scripts/sway.sh"
check=$1
scr=$2
for tool in sway swaymsg wayvnc grim wl-paste wtype swayidle weston setpriv convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test installs it)"
done
export LIBGL_ALWAYS_SOFTWARE=1
unset QT_QPA_PLATFORM
export XDG_SESSION_TYPE=tty

show_sway_log() { [ -z "${SWAY_DIR:-}" ] || tail -n 15 "$SWAY_DIR/sway.log" >&2 2>/dev/null || true; }
trap 'status=$?; [ $status -eq 0 ] || show_sway_log; test_cleanup; exit $status' EXIT

# start_saver [ENV...]: starts full-screen mode; sets $saver. Its Wayland
# requests and events go to $TEST_TMP/saver.log.
start_saver() {
    env "$@" WAYLAND_DEBUG=1 "$scr" /s 2>"$TEST_TMP/saver.log" &
    saver=$!
    track "$saver"
}

# sway_views PID: the windows of PID that sway manages (its tree), one a line.
sway_views() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]):
        print(node.get("app_id"), node.get("name"), node.get("fullscreen_mode"), node["rect"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}

# active_outputs: the size of every active output, WxH, one a line, sorted.
active_outputs() {
    swaymsg -t get_outputs | python3 -c '
import json, sys
for output in json.load(sys.stdin):
    if output["active"]:
        print("%dx%d" % (output["current_mode"]["width"], output["current_mode"]["height"]))' | sort
}

# layer_surfaces: the size of every layer surface the saver holds now, as the
# compositor last configured it, one a line, sorted; read from its protocol
# log (ids are reused once destroyed).
layer_surfaces() {
    sed 's/^\[[^]]*\] *//' "$TEST_TMP/saver.log" | awk '
        /get_layer_surface\(new id zwlr_layer_surface_v1@/ {
            match($0, /zwlr_layer_surface_v1@[0-9]+/); id = substr($0, RSTART, RLENGTH); live[id] = "unconfigured"; next }
        /^zwlr_layer_surface_v1@[0-9]+\.configure\(/ {
            split($0, part, /[(), ]+/); id = part[1]; sub(/\.configure$/, "", id)
            if (id in live) live[id] = part[3] "x" part[4]; next }
        /^-> zwlr_layer_surface_v1@[0-9]+\.destroy\(\)/ {
            id = $2; sub(/\.destroy\(\)$/, "", id); delete live[id] }
        END { for (id in live) print live[id] }' | sort
}

# covers_outputs: exactly one layer surface lies on each active output, at
# its size, and the saver has no window of sway's; waits for the compositor.
covers_outputs() {
    one_each() { [ "$(layer_surfaces)" = "$(active_outputs)" ]; }
    wait_until "$(scaled 20)" one_each ||
        fail "the saver's layer surfaces ($(layer_surfaces | tr '\n' ' ')) are not one on each output ($(active_outputs | tr '\n' ' '))"
    [ -z "$(sway_views "$saver")" ] || fail "the saver has windows of sway's, not layer surfaces: $(sway_views "$saver")"
    echo "ok: one layer surface on each output: $(layer_surfaces | tr '\n' ' ')"
}

# bar_height N: how many rows along the top of output HEADLESS-N the bar
# keeps for itself: where the output's workspace begins.
bar_height() {
    swaymsg -t get_workspaces | python3 -c '
import json, sys
print(min(w["rect"]["y"] for w in json.load(sys.stdin) if w["output"] == sys.argv[1]))' "HEADLESS-$1"
}

# shows_sea_on N TRIES: output HEADLESS-N shows the sea, and where its bar
# lies too.
shows_sea_on() {
    local png=$TEST_TMP/output-$1.png width bar
    output_shows_sea "$1" "$png" "$(scaled "$2")" || fail "output HEADLESS-$1 shows no sea: $(sea_figures)"
    width=$(identify -format %w "$png.full")
    bar=$(bar_height "$1")
    [ "$bar" -gt 0 ] || fail "output HEADLESS-$1 has no bar"
    output_shows_sea "$1" "$png" "$(scaled "$2")" "${width}x${bar}+0+0" ||
        fail "the top of output HEADLESS-$1, where its bar lies (${bar} rows), shows no sea: $(sea_figures)"
    output_frames_drawn "$1" 2 || fail "the sea on output HEADLESS-$1 does not move"
    echo "ok: output HEADLESS-$1 ($(identify -format %wx%h "$png.full")) shows the sea, over its bar, moving"
}

# desktop [--xwayland]: start_sway on $MONITORS.
desktop() {
    start_sway "$@" "${MONITORS[@]}" || fail "no Wayland desktop"
    echo "ok: sway runs with outputs ${MONITORS[*]}${DISPLAY:+ and XWayland on $DISPLAY}"
}

# click: a press and release of the left button where the pointer is.
click() { swaymsg -q seat seat0 cursor press button1 && swaymsg -q seat seat0 cursor release button1; }

case $check in
outputs)
    desktop --xwayland
    start_saver
    covers_outputs
    for n in 1 2; do shows_sea_on "$n" 20; done

    echo "== an output that comes gets a surface"
    swaymsg -q create_output
    swaymsg -q output HEADLESS-3 mode 320x200 position 1120 0
    covers_outputs
    shows_sea_on 3 20

    echo "== an output switched off and on again shows the sea again"
    swaymsg -q output HEADLESS-2 disable
    output_frames_drawn 1 2 || fail "the saver stopped drawing when an output was switched off"
    kill -0 "$saver" 2>/dev/null || fail "switching an output off ended the saver"
    swaymsg -q output HEADLESS-2 enable
    covers_outputs
    shows_sea_on 2 20

    echo "== an output that changes its mode is covered at its new size"
    swaymsg -q output HEADLESS-1 mode 800x500
    covers_outputs
    for edge in 800x40+0+0 800x40+0+460 40x500+0+0 40x500+760+0; do
        output_shows_sea 1 "$TEST_TMP/edge.png" "$(scaled 20)" "$edge" ||
            fail "output HEADLESS-1 at 800x500 shows no sea along its edge $edge: $(sea_figures)"
    done
    echo "ok: output HEADLESS-1 at 800x500 shows the sea up to every edge"

    click
    expect_exit_zero "a click"
    ;;
input)
    desktop
    # A program already full screen on the first output: Sealume's settings,
    # which run natively on Wayland too.
    "$scr" 2>"$TEST_TMP/settings.log" &
    other=$!
    track "$other"
    has_view() { [ -n "$(sway_views "$other")" ]; }
    wait_until "$(scaled 20)" has_view || fail "the settings dialog did not appear as a Wayland window"
    swaymsg -q "[pid=$other] fullscreen enable"
    full_screen() { sway_views "$other" | awk '{ exit $3 != 1 }'; }
    wait_until 5 full_screen || fail "the other program did not go full screen: $(sway_views "$other")"

    IFS=x+ read -r _ _ x y <<<"${MONITORS[1]}"
    swaymsg -q seat seat0 cursor set $((x + 20)) $((y + 20))
    start_saver
    covers_outputs
    shows_sea_on 1 20
    echo "== 11 moves on the second output do nothing; the 12th ends the saver"
    for i in $(seq 1 11); do
        swaymsg -q seat seat0 cursor move 5 3
        output_frames_drawn 2 2 || fail "the saver stopped drawing after move $i"
    done
    kill -0 "$saver" 2>/dev/null || fail "the saver ended before the 12th move"
    echo "ok: still running after 11 moves"
    swaymsg -q seat seat0 cursor move 5 3
    expect_exit_zero "the 12th move"
    full_screen || fail "the other program is no longer full screen after the saver: $(sway_views "$other")"
    echo "ok: the other program is full screen still"

    echo "== S copies the frame to the clipboard; a key ends the saver"
    start_saver
    covers_outputs
    shows_sea_on 1 20
    wtype s
    png=$TEST_TMP/clipboard.png
    copied() { wl-paste --list-types 2>/dev/null | grep -qx image/png && wl-paste -t image/png >"$png" 2>/dev/null && [ -s "$png" ]; }
    wait_until "$(scaled 10)" copied || fail "no image on the clipboard after S"
    active_outputs | grep -qx "$(identify -format %wx%h "$png")" ||
        fail "S copied a $(identify -format %wx%h "$png") frame, the size of no output ($(active_outputs | tr '\n' ' '))"
    shows_sea "$png" || fail "the copied frame shows no sea: $(sea_figures)"
    kill -0 "$saver" 2>/dev/null || fail "S ended the saver"
    echo "ok: S copied a $(identify -format %wx%h "$png") frame of the sea and the saver runs on"
    wtype -k Escape
    expect_exit_zero "Escape"

    for end in click SIGTERM; do
        start_saver
        covers_outputs
        if [ "$end" = click ]; then click; else kill -TERM "$saver"; fi
        expect_exit_zero "$end"
    done

    echo "== losing the compositor ends the saver with 1"
    start_saver
    covers_outputs
    kill "$SWAY_PID"
    wait_for_exit "$saver" "$(scaled 10)" || fail "the saver outlived its compositor"
    [ "$EXIT_CODE" = 1 ] || fail "losing the compositor ended the saver with $EXIT_CODE, not 1"
    echo "ok: losing the compositor ends the saver with 1"
    "$scr" /s 2>/dev/null && status=0 || status=$?
    [ "$status" = 1 ] || fail "with no compositor and no X server the saver exits with $status, not 1"
    echo "ok: with no compositor and no X server the saver exits with 1"
    ;;
idle)
    desktop
    swayidle -w timeout 1 "exec $scr /s" >"$TEST_TMP/swayidle.log" 2>&1 &
    idle=$!
    track "$idle"
    started() { saver=$(pgrep -f -x "$scr /s" | head -n1) && [ -n "$saver" ]; }
    wait_until "$(scaled 20)" started || fail "swayidle did not start the saver: $(cat "$TEST_TMP/swayidle.log")"
    # Stopped before swayidle, which waits for it.
    track "$saver"
    # Once is enough: the input that ends the saver would start the next wait.
    kill "$idle"
    for n in 1 2; do shows_sea_on "$n" 20; done
    [ -z "$(sway_views "$saver")" ] || fail "the saver has windows of sway's, not layer surfaces: $(sway_views "$saver")"
    wtype -k Escape
    ended "$saver" "$(scaled 5)" || fail "a key did not end the saver that swayidle started"
    echo "ok: swayidle starts the saver over every output, and a key ends it"
    ;;
preview)
    desktop
    wayland=$WAYLAND_DISPLAY
    start_xvfb -screen 0 640x480x24
    start_host 320x240
    WAYLAND_DISPLAY=$wayland "$scr" /p "$HOST" 2>"$TEST_TMP/preview.log" &
    saver=$!
    track "$saver"
    window_shows_sea "$HOST" "$TEST_TMP/host.png" "$(scaled 20)" ||
        fail "the X11 host's window shows no sea with a compositor there too: $(sea_figures)"
    [ -z "$(sway_views "$saver")" ] || fail "the preview made Wayland windows: $(sway_views "$saver")"
    echo "ok: the preview draws in its X11 host with a compositor there too"
    ;;
fallback)
    display_tmp
    mkdir -m 700 "$DISPLAY_TMP/weston" "$DISPLAY_TMP/client"
    XDG_RUNTIME_DIR=$DISPLAY_TMP/weston weston --backend=headless-backend.so --use-pixman --width=640 --height=400 \
        --socket=wayland-1 --idle-time=0 >"$TEST_TMP/weston.log" 2>&1 &
    track $!
    wait_until "$(scaled 10)" test -S "$DISPLAY_TMP/weston/wayland-1" || fail "weston did not start: $(cat "$TEST_TMP/weston.log")"
    export WAYLAND_DISPLAY=$DISPLAY_TMP/weston/wayland-1 XDG_RUNTIME_DIR=$DISPLAY_TMP/client
    unset DISPLAY
    start_saver
    # drawn: how many times the saver has handed the compositor a picture.
    drawn() { grep -c 'wl_surface@[0-9]*\.commit()' "$TEST_TMP/saver.log" || true; }
    full_screen() { grep -q '^\[.*\] xdg_toplevel@[0-9]*\.configure(640, 400, ' "$TEST_TMP/saver.log"; }
    wait_until "$(scaled 20)" full_screen || fail "the saver's window was not made full screen (640x400)"
    grep -q 'xdg_toplevel@[0-9]*\.set_fullscreen(wl_output@' "$TEST_TMP/saver.log" || fail "the saver asked for full screen on no output"
    frames=$(drawn)
    more_drawn() { [ "$(drawn)" -ge $((frames + 5)) ]; }
    wait_until "$(scaled 20)" more_drawn || fail "the full-screen window does not draw"
    ! grep -q get_layer_surface "$TEST_TMP/saver.log" || fail "the saver asked weston for a layer surface"
    echo "ok: without layer surfaces the saver's window is full screen on the output and draws"
    kill -TERM "$saver"
    expect_exit_zero SIGTERM
    ;;
*)
    fail "no check named '$check'"
    ;;
esac
