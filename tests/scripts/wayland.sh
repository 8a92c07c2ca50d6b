#!/usr/bin/env bash
# Sealume on a Wayland desktop, as its users run it: sway (start_sway of
# scripts/sway.sh) with $MONITORS as outputs side by side and a bar docked
# along their tops, input through the seat that wayvnc gives it. Sealume is
# started as a user's desktop starts it: no QT_QPA_PLATFORM, and
# XDG_SESSION_TYPE=tty, as when sway is started from a console.
#   outputs: with XWayland there as well, the full-screen mode still covers
#            every output natively: one layer surface on each, above the bar,
#            none a window of sway's, the sea moving on each; an output that
#            comes and one whose mode changes are followed; a click ends it
#            with 0
#   unplug:  on a sway nested in sway, whose outputs really go: an output
#            removed while the saver runs takes its surface with it, and the
#            saver and the other output's sea go on; the other output grows
#            and is covered to its edges; an output added gets the sea
#   input:   without XWayland: another program full screen before the saver
#            is full screen after it; 11 moves do nothing, the 12th ends the
#            saver with 0; S copies the frame to the Wayland clipboard; a
#            key, a click, SIGTERM end it with 0; losing the compositor ends
#            it with 1, and with no compositor and no X server it exits 1
#   idle:    the README's sway setup, as it stands, with its times
#            shortened: swayidle starts the saver over every output with no
#            pointer over the sea; the lock's and the outputs' timeouts fire
#            while it runs, the lock (swaylock) under the sea; a key ends it
#            and shows the lock
#   xwayland: the preview stays on X11 where both are there, as its hosts
#            are X11 programs; QT_QPA_PLATFORM=xcb puts the full-screen
#            mode and the dialog on X11 (XWayland) too, and whichever output
#            sway focuses shows the sea to its edges
#   fallback: on a compositor without layer surfaces (weston, as GNOME's
#            Mutter), the saver's window is full screen on the output, and
#            draws
#   rest:    on weston, which stops asking for frames once it has been idle
#            a while: the saver then draws at most a frame a second
#   gnome:   on GNOME's compositor (Mutter, headless, two virtual monitors,
#            input through its remote-desktop interface): one full-screen
#            window on each monitor at its size, drawing; 11 moves do
#            nothing, the 12th ends it with 0, so do a key and SIGTERM; the
#            dialog opens; losing the compositor ends it with 1
#   kwin:    on KDE's compositor (KWin, two virtual outputs, input through
#            its fake-input protocol): the same, with a click too, and S
#            copies the frame
# Runs as root; sway itself runs as nobody.
# usage: wayland.sh CHECK PATH/TO/Sealume.scr PATH/TO/Sealume.scr.6 PATH/TO/sealume-fakeinput
source "$(dirname "$0")/testlib.sh"
source "$(dirname "$0")/waylandlib.sh"
source "$(dirname "$0")/../../scripts/sway.sh"
source "$(dirname "$0")/../../scripts/mutter.sh"
source "$(dirname "$0")/../../scripts/kwin.sh"
readme=$(dirname "$0")/../../README.md
check=$1
scr=$2
manpage=$3
fakeinput=$4
for tool in sway swaymsg wayvnc grim wl-paste wtype swayidle swaylock weston setpriv convert; do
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

# bar_height OUTPUT: how many rows along the top of OUTPUT the bar keeps for
# itself: where the output's workspace begins.
bar_height() {
    swaymsg -t get_workspaces | python3 -c '
import json, sys
print(min(w["rect"]["y"] for w in json.load(sys.stdin) if w["output"] == sys.argv[1]))' "$1"
}

# shows_sea_on OUTPUT: OUTPUT shows the sea, where its bar lies too, moving.
shows_sea_on() {
    local png=$TEST_TMP/output-$1.png width bar
    output_shows_sea "$1" "$png" "$(scaled 20)" || fail "output $1 shows no sea: $(sea_figures)"
    width=$(identify -format %w "$png.full")
    bar=$(bar_height "$1")
    [ "$bar" -gt 0 ] || fail "output $1 has no bar"
    output_shows_sea "$1" "$png" "$(scaled 20)" "${width}x${bar}+0+0" ||
        fail "the top of output $1, where its bar lies (${bar} rows), shows no sea: $(sea_figures)"
    output_frames_drawn "$1" 2 || fail "the sea on output $1 does not move"
    echo "ok: output $1 ($(identify -format %wx%h "$png.full")) shows the sea, over its bar, moving"
}

# sea_to_edges OUTPUT: OUTPUT, at the size sway gives it now, shows the sea
# along each of its four edges.
sea_to_edges() {
    local size width height edge
    size=$(swaymsg -t get_outputs | python3 -c '
import json, sys
mode = next(o["current_mode"] for o in json.load(sys.stdin) if o["name"] == sys.argv[1])
print("%dx%d" % (mode["width"], mode["height"]))' "$1")
    IFS=x read -r width height <<<"$size"
    for edge in "${width}x40+0+0" "${width}x40+0+$((height - 40))" "40x${height}+0+0" "40x${height}+$((width - 40))+0"; do
        output_shows_sea "$1" "$TEST_TMP/edge.png" "$(scaled 20)" "$edge" ||
            fail "output $1 at $size shows no sea along its edge $edge: $(sea_figures)"
        [ "$(identify -format %wx%h "$TEST_TMP/edge.png.full")" = "$size" ] ||
            fail "output $1's picture is $(identify -format %wx%h "$TEST_TMP/edge.png.full"), not its size $size"
    done
    echo "ok: output $1 at $size shows the sea up to every edge"
}

# desktop [--xwayland]: start_sway on $MONITORS.
desktop() {
    start_sway "$@" "${MONITORS[@]}" || fail "no Wayland desktop"
    echo "ok: sway runs with outputs ${MONITORS[*]}${DISPLAY:+ and XWayland on $DISPLAY}"
}

# click: a press and release of the left button where the pointer is, once
# the pointer is on a surface of the saver's: sway 1.10 gives a surface that
# maps under a pointer at rest the pointer a moment later, and a click
# before that reaches nobody.
click() {
    pointer_entered() { saver_log | wayland_lines | matches 'wl_pointer@[0-9]*\.enter('; }
    wait_until "$(scaled 10)" pointer_entered || fail "the pointer never entered a surface of the saver's"
    swaymsg -q seat seat0 cursor press button1 && swaymsg -q seat seat0 cursor release button1
}

# input LINE: the desktop takes that input (give_input, once start_input
# has given it a device).
input() { give_input "$@" || fail "the desktop did not take the input '$*'"; }

# running WHAT: the saver still runs, after WHAT.
running() { kill -0 "$saver" 2>/dev/null || fail "$1 ended the saver"; }

# start_weston IDLE-SECONDS: weston, headless, with one 640x400 output and
# no layer surfaces; asleep after IDLE-SECONDS without input (0: never).
# Exports WAYLAND_DISPLAY and a runtime folder for this shell's clients.
start_weston() {
    display_tmp
    mkdir -m 700 "$DISPLAY_TMP/weston" "$DISPLAY_TMP/client"
    XDG_RUNTIME_DIR=$DISPLAY_TMP/weston weston --backend=headless-backend.so --use-pixman --width=640 --height=400 \
        --socket=wayland-1 --idle-time="$1" >"$TEST_TMP/weston.log" 2>&1 &
    track $!
    wait_until "$(scaled 10)" test -S "$DISPLAY_TMP/weston/wayland-1" || fail "weston did not start: $(cat "$TEST_TMP/weston.log")"
    export WAYLAND_DISPLAY=$DISPLAY_TMP/weston/wayland-1 XDG_RUNTIME_DIR=$DISPLAY_TMP/client
    unset DISPLAY
}

# readme_lines PATTERN: the lines of the README's code block that follows
# the first line matching PATTERN (an awk pattern), continued lines joined,
# one a line; fails when the manual page does not give them too.
readme_lines() {
    local lines manual line
    lines=$(awk -v pattern="$1" '$0 ~ pattern { named = 1; next }
        named && /^```/ { if (inside) exit; inside = 1; next }
        inside' "$readme" | joined) || fail "the README gives no lines after '$1'"
    manual=$(MANWIDTH=1000 man -l "$manpage" 2>/dev/null | col -b | joined)
    while IFS= read -r line; do
        grep -qxF -- "$line" <<<"$manual" || fail "the manual page does not give the README's line: $line"
    done <<<"$lines"
    echo "$lines"
}

# saver_on_path: a Sealume.scr on the PATH, as installed, that writes its
# protocol log to $TEST_TMP/saver.log.
saver_on_path() {
    mkdir -p "$TEST_TMP/bin"
    printf '#!/bin/sh\nWAYLAND_DEBUG=1 exec "%s" "$@" 2>"%s"\n' "$scr" "$TEST_TMP/saver.log" >"$TEST_TMP/bin/Sealume.scr"
    chmod +x "$TEST_TMP/bin/Sealume.scr"
    export PATH=$TEST_TMP/bin:$PATH
}

# start_idle LINE EVENTS: runs the README's swayidle LINE (short_idle) as
# a desktop would, in a session of its own, whose ID it sets in
# idle_group; the cleanup ends everything swayidle started, whatever waits
# for what.
start_idle() {
    local command
    command=$(short_idle "${1#exec }" "$2")
    setsid sh -c "$command" >"$TEST_TMP/swayidle.log" 2>&1 &
    idle_group=$!
    trap 'status=$?; stop_group "$idle_group"; [ $status -eq 0 ] || show_sway_log; test_cleanup; exit $status' EXIT
}

# idle_saver: waits for the saver that swayidle starts; sets $saver.
idle_saver() {
    started() { saver=$(pgrep -s "$idle_group" -x Sealume.scr) && [ -n "$saver" ]; }
    wait_until "$(scaled 20)" started || fail "swayidle did not start the saver: $(cat "$TEST_TMP/swayidle.log")"
}

# joined: lines ending in a backslash joined to the next, spaces squeezed,
# blank lines dropped.
joined() { sed -e ':a' -e '/\\$/{N;s/\\\n//;ba' -e '}' | tr -s ' \t' ' ' | sed 's/^ //; s/ $//' | grep .; }

# short_idle LINE EVENTS: the swayidle command LINE with every timeout cut
# to a sixtieth, and every command writing to EVENTS when it runs
# ("timeout N: COMMAND", "resume: COMMAND", ...). Sealume and swaylock run
# as they are; the others, which would power outputs off (nothing here
# can), are only written down.
short_idle() {
    python3 - "$1" "$2" <<'PY'
import shlex, sys
args, events = shlex.split(sys.argv[1]), sys.argv[2]
assert args[0] == "swayidle", "not a swayidle command: " + sys.argv[1]
out, i, event = [args[0]], 1, None
while i < len(args):
    word = args[i]
    if word == "timeout":
        event = "timeout %s" % args[i + 1]
        out += [word, str(int(args[i + 1]) // 60)]
        i += 2
        continue
    if word in ("resume", "before-sleep", "after-resume", "lock", "unlock"):
        event, out, i = word, out + [word], i + 1
        continue
    if event:
        note = "echo %s >>%s" % (shlex.quote("%s: %s" % (event, word)), shlex.quote(events))
        word = note + "; " + word if word.startswith(("Sealume.scr ", "swaylock ")) else note
    event = None
    out.append(word)
    i += 1
print(shlex.join(out))
PY
}

# stop_group ID: ends process group ID, however its members wait for each
# other: TERM, and KILL for what is left after 5 s.
stop_group() {
    kill -TERM -- "-$1" 2>/dev/null || return 0
    wait_until 5 eval "! kill -0 -- -$1 2>/dev/null" || kill -KILL -- "-$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# arrow_over OUTPUT X Y: the pointer's arrow shows on OUTPUT at (X, Y), a
# point in the dark middle of the sea: sway draws the arrow into the
# output's picture, white inside a black edge (about 35 pixels in the
# 24x24 below its tip), and the sea's middle has no pixel that bright.
arrow_over() {
    local bright
    bright=$(grim -o "$1" - | convert - -crop "24x24+$2+$3" +repage -colorspace gray -threshold 90% -format '%[fx:round(mean*w*h)]' info:)
    [ "$bright" -ge 8 ]
}

# s_copies_frame COMMAND...: COMMAND presses S; then the Wayland clipboard
# holds a frame of the sea at the size of an output, and the saver runs on.
s_copies_frame() {
    local png=$TEST_TMP/clipboard.png
    "$@"
    # wl-paste can wait for good (seen under KWin when the saver's surfaces
    # took no keyboard): each look has a limit of its own.
    copied() {
        timeout "$(scaled 2)" wl-paste --list-types 2>/dev/null | grep -qx image/png &&
            timeout "$(scaled 2)" wl-paste -t image/png >"$png" 2>/dev/null && [ -s "$png" ]
    }
    wait_until "$(scaled 10)" copied || fail "no image on the clipboard after S"
    active_outputs | grep -qx "$(identify -format %wx%h "$png")" ||
        fail "S copied a $(identify -format %wx%h "$png") frame, the size of no output ($(active_outputs | tr '\n' ' '))"
    shows_sea "$png" || fail "the copied frame shows no sea: $(sea_figures)"
    running S
    echo "ok: S copied a $(identify -format %wx%h "$png") frame of the sea and the saver runs on"
}

# compositor_lost PID: a saver whose compositor, process PID, goes ends
# with 1.
compositor_lost() {
    echo "== losing the compositor ends the saver with 1"
    start_saver
    covers_outputs
    kill "$1"
    wait_for_exit "$saver" "$(scaled 10)" || fail "the saver outlived its compositor"
    [ "$EXIT_CODE" = 1 ] || fail "losing the compositor ended the saver with $EXIT_CODE, not 1"
    echo "ok: losing the compositor ends the saver with 1"
}

# rules_by_log ENDS COMPOSITOR: the full-screen rules on a desktop that
# gives no pictures, through the saver's protocol log and the input
# function `input` ("move DX DY", "key CODE", "click"): a surface on each
# output, drawing; 11 moves do nothing, the 12th ends the saver with 0, and
# so does each of ENDS (key: Escape, click, SIGTERM); the settings dialog
# opens and draws; losing the compositor, process COMPOSITOR, ends the
# saver with 1.
rules_by_log() {
    local end
    start_saver
    covers_outputs
    surfaces_draw
    echo "== 11 moves do nothing; the 12th ends the saver"
    step() { input move 5 3; }
    moves_end_saver step "more_drawn 2"
    for end in $1; do
        start_saver
        covers_outputs
        more_drawn 2 || fail "the saver does not draw"
        case $end in
        key) input key 1 ;; # Escape
        click) input click ;;
        SIGTERM) kill -TERM "$saver" ;;
        esac
        expect_exit_zero "$end"
    done

    echo "== the settings dialog opens"
    WAYLAND_DEBUG=1 "$scr" 2>"$TEST_TMP/settings.log" &
    dialog=$!
    track "$dialog"
    dialog_shown() {
        wayland_lines <"$TEST_TMP/settings.log" | matches 'xdg_toplevel@[0-9]*\.set_title("Settings")' &&
            [ "$(wayland_lines <"$TEST_TMP/settings.log" | grep -c 'wl_surface@[0-9]*\.commit()')" -ge 10 ]
    }
    wait_until "$(scaled 20)" dialog_shown || fail "the settings dialog did not open and draw"
    echo "ok: the settings dialog opens and draws"

    compositor_lost "$2"
}

case $check in
outputs)
    desktop --xwayland
    start_saver
    covers_outputs
    for output in HEADLESS-1 HEADLESS-2; do shows_sea_on "$output"; done

    echo "== an output that comes gets a surface"
    swaymsg -q create_output
    swaymsg -q output HEADLESS-3 mode 320x200 position 1120 0
    outputs_json name | grep -qx HEADLESS-3 || fail "sway made no third output"
    covers_outputs
    shows_sea_on HEADLESS-3
    covers_outputs

    echo "== an output that changes its mode is covered at its new size"
    swaymsg -q output HEADLESS-1 mode 800x500
    wait_until 5 eval 'active_outputs | grep -qx 800x500' || fail "sway did not give HEADLESS-1 the mode 800x500"
    covers_outputs
    sea_to_edges HEADLESS-1
    covers_outputs

    click
    expect_exit_zero "a click"
    ;;
unplug)
    start_sway 1280x800+0+0 || fail "no Wayland desktop"
    start_nested_sway 2 || fail "no sway nested in sway"
    two_outputs() { [ "$(outputs_json name | tr '\n' ' ')" = "WL-1 WL-2 " ]; }
    wait_until "$(scaled 10)" two_outputs || fail "the nested sway has outputs $(outputs_json name | tr '\n' ' '), not WL-1 and WL-2"
    start_saver
    covers_outputs
    for output in WL-1 WL-2; do shows_sea_on "$output"; done

    echo "== an output unplugged while the saver runs"
    before=$(active_outputs | head -n1)
    swaymsg -s "$OUTER_SWAYSOCK" -q '[title="wlroots - WL-2"] kill'
    one_output() { [ "$(outputs_json name)" = WL-1 ]; }
    wait_until "$(scaled 10)" one_output || fail "WL-2 did not go: the outputs are $(outputs_json name | tr '\n' ' ')"
    covers_outputs
    running "unplugging an output"
    shows_sea_on WL-1
    echo "== the output left grows into the room: covered to its edges"
    [ "$(active_outputs)" != "$before" ] || fail "WL-1 kept its size $before"
    sea_to_edges WL-1
    covers_outputs

    echo "== an output plugged in gets the sea"
    swaymsg -q create_output
    added() { [ "$(outputs_json name | wc -l)" = 2 ]; }
    wait_until "$(scaled 10)" added || fail "the nested sway made no output"
    covers_outputs
    shows_sea_on "$(outputs_json name | grep -vx WL-1)"
    covers_outputs
    kill -TERM "$saver"
    expect_exit_zero SIGTERM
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
    full_screen() { sway_views "$other" | awk '{ exit $4 != 1 }'; }
    wait_until 5 full_screen || fail "the other program did not go full screen: $(sway_views "$other")"

    IFS=x+ read -r _ _ x y <<<"${MONITORS[1]}"
    swaymsg -q seat seat0 cursor set $((x + 20)) $((y + 20))
    start_saver
    covers_outputs
    shows_sea_on HEADLESS-1
    echo "== 11 moves on the second output do nothing; the 12th ends the saver"
    step() { swaymsg -q seat seat0 cursor move 5 3; }
    moves_end_saver step "output_frames_drawn HEADLESS-2 2"
    full_screen || fail "the other program is no longer full screen after the saver: $(sway_views "$other")"
    echo "ok: the other program is full screen still"

    echo "== S copies the frame to the clipboard; a key ends the saver"
    start_saver
    covers_outputs
    shows_sea_on HEADLESS-1
    s_copies_frame wtype s
    wtype -k Escape
    expect_exit_zero "Escape"

    for end in click SIGTERM; do
        start_saver
        covers_outputs
        if [ "$end" = click ]; then click; else kill -TERM "$saver"; fi
        expect_exit_zero "$end"
    done

    compositor_lost "$SWAY_PID"
    "$scr" /s 2>/dev/null && status=0 || status=$?
    [ "$status" = 1 ] || fail "with no compositor and no X server the saver exits with $status, not 1"
    echo "ok: with no compositor and no X server the saver exits with 1"
    ;;
idle)
    setup=$TEST_TMP/setup
    readme_lines '~/\\.config/sway/config' >"$setup"
    echo "the README's setup, on the manual page too:"
    sed 's/^/    /' "$setup"
    # sway reads the settings from its config file; the test runs the
    # commands that the file would have sway start.
    grep -v '^exec' "$setup" >"$TEST_TMP/settings" || true
    desktop --config "$TEST_TMP/settings"
    saver_on_path
    events=$TEST_TMP/events
    : >"$events"
    # The pointer stands still in the middle of the second output from here
    # on.
    IFS=x+ read -r width height x y <<<"${MONITORS[1]}"
    swaymsg -q seat seat0 cursor set $((x + width / 2)) $((y + height / 2))
    line=$(grep '^exec swayidle ' "$setup") || fail "the README's setup starts no swayidle"
    ! grep '^exec' "$setup" | grep -vq '^exec swayidle ' || fail "the setup starts something else than swayidle: $(grep '^exec' "$setup")"
    # logind, from which swayidle hears that the machine is about to sleep:
    # a stand-in on a bus of the test's own, as the system bus.
    { read -r system_bus && read -r system_bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        fail "dbus-daemon did not start a bus for logind's stand-in"
    track "$system_bus_pid"
    mkfifo "$TEST_TMP/logind.in"
    /usr/bin/python3 "$(dirname "$0")/logind.py" "$system_bus" <"$TEST_TMP/logind.in" >"$TEST_TMP/logind.out" 2>"$TEST_TMP/logind.log" &
    track $!
    exec 7>"$TEST_TMP/logind.in"
    wait_until "$(scaled 10)" grep -qx ready "$TEST_TMP/logind.out" || fail "logind's stand-in did not start: $(cat "$TEST_TMP/logind.log")"
    DBUS_SYSTEM_BUS_ADDRESS=$system_bus start_idle "$line" "$events"
    idle_saver
    for output in HEADLESS-1 HEADLESS-2; do shows_sea_on "$output"; done
    [ -z "$(sway_views "$saver")" ] || fail "the saver has windows of sway's, not layer surfaces: $(sway_views "$saver")"
    ! arrow_over HEADLESS-2 $((width / 2)) $((height / 2)) || fail "the pointer's arrow stands over the sea"
    echo "ok: swayidle starts the saver over every output, with no pointer over the sea"

    echo "== the lock's and the outputs' timeouts fire while the saver runs"
    expected=$(grep -o "timeout [0-9]* '[^']*'" "$setup" | grep -c . || true)
    [ "$expected" -ge 3 ] || fail "the setup has $expected timeouts; it names the saver's, the lock's and the outputs'"
    fired() { [ "$(grep -c '^timeout ' "$events")" -ge "$expected" ]; }
    wait_until "$(scaled 30)" fired ||
        fail "while the saver ran, of $expected timeouts only these fired: $(tr '\n' ';' <"$events")"
    grep -q '^timeout [0-9]*: swaylock ' "$events" || fail "no timeout locks the screen: $(tr '\n' ';' <"$events")"
    running "the lock's and the outputs' timeouts"
    echo "ok: while the saver runs: $(grep '^timeout ' "$events" | tr '\n' ';')"
    # swaylock (sway 1.7 has no session lock protocol) puts its surface on
    # the same layer as the saver's, under it.
    for output in HEADLESS-1 HEADLESS-2; do
        output_shows_sea "$output" "$TEST_TMP/locked.png" "$(scaled 4)" || fail "$output shows no sea while locked: $(sea_figures)"
    done
    echo "ok: the sea stays over the lock"

    wtype -k Escape
    ended "$saver" "$(scaled 5)" || fail "a key did not end the saver that swayidle started"
    # swaylock -c 000000: black, not the desktop's grey.
    lock_shown() {
        grim -o HEADLESS-2 "$TEST_TMP/lock.png" &&
            [ "$(convert "$TEST_TMP/lock.png" -format '%[fx:maxima]' info:)" = 0 ]
    }
    wait_until "$(scaled 5)" lock_shown || fail "the lock does not show once the saver ended"
    echo "ok: a key ends the saver and the lock shows"
    # The outputs' timeout fired while the saver ran: that key, the first
    # input since, turns them on again, or the user comes back to black.
    resumed() { grep -qx 'resume: swaymsg "output \* dpms on"' "$events"; }
    wait_until "$(scaled 5)" resumed || fail "the first input after the outputs' timeout did not turn them on again: $(tr '\n' ';' <"$events")"
    echo "ok: the first input turns the outputs on again"

    echo "== the lock before the machine sleeps"
    echo sleep >&7
    wait_until "$(scaled 5)" grep -qx ok "$TEST_TMP/logind.out" || fail "logind's stand-in sent no PrepareForSleep: $(cat "$TEST_TMP/logind.log")"
    locked_for_sleep() { grep -qx 'before-sleep: swaylock -f -c 000000' "$events"; }
    wait_until "$(scaled 5)" locked_for_sleep ||
        fail "swayidle ran no lock as the machine was about to sleep: $(tr '\n' ';' <"$events") (logind: $(tr '\n' ';' <"$TEST_TMP/logind.log"))"
    echo "ok: swayidle locks the screen before the machine sleeps"
    ;;
xwayland)
    desktop --xwayland
    echo "== QT_QPA_PLATFORM=xcb: full screen and the dialog through XWayland"
    # One X window for each monitor XWayland reports; sway, not the saver,
    # places X windows, and puts them all on the focused output (README),
    # whichever that is: here sway 1.7 focuses the first output when it
    # starts, sway 1.10 the second. So each output in turn is the focused
    # one, and the user there sees the sea to its edges, over its bar.
    on_x11() { [ "$(sway_views "$saver" | grep -c '^xwayland ')" = "${#MONITORS[@]}" ]; }
    for focused in $(outputs_json name); do
        swaymsg -q focus output "$focused" || fail "sway cannot focus output $focused"
        start_saver QT_QPA_PLATFORM=xcb
        wait_until "$(scaled 20)" on_x11 || fail "with QT_QPA_PLATFORM=xcb the saver's windows are not XWayland's, one a monitor: $(sway_views "$saver")"
        ! grep -q '^\[.*\] *-> ' "$TEST_TMP/saver.log" || fail "with QT_QPA_PLATFORM=xcb the saver spoke Wayland"
        shows_sea_on "$focused"
        sea_to_edges "$focused"
        kill -TERM "$saver"
        expect_exit_zero SIGTERM
    done
    QT_QPA_PLATFORM=xcb "$scr" 2>/dev/null &
    dialog=$!
    track "$dialog"
    dialog_on_x11() { sway_views "$dialog" | grep -q '^xwayland .* Settings '; }
    wait_until "$(scaled 20)" dialog_on_x11 || fail "with QT_QPA_PLATFORM=xcb the settings dialog is not an XWayland window: $(sway_views "$dialog")"
    echo "ok: with QT_QPA_PLATFORM=xcb both run through XWayland"

    echo "== the preview stays on X11 with a compositor there too"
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
    start_weston 0
    FIXED_OUTPUTS=(640x400)
    SAVER_ROLE=toplevel
    start_saver
    covers_outputs
    surfaces_draw
    kill -TERM "$saver"
    expect_exit_zero SIGTERM
    ;;
rest)
    # weston sleeps once it has had no input for this long, and then asks
    # for no frames.
    asleep_after=$(scaled 12)
    start_weston "$asleep_after"
    weston_started=$SECONDS
    start_saver
    awake() { [ "$(drawn)" -ge 10 ]; }
    wait_until "$asleep_after" awake || fail "the saver drew $(drawn) frames while weston was awake"
    echo "ok: the saver draws while weston is awake"
    sleep $((weston_started + asleep_after + 4 - SECONDS))
    frames=$(drawn)
    sleep 5
    [ $(($(drawn) - frames)) -le 5 ] || fail "the saver drew $(($(drawn) - frames)) frames in 5 s while weston slept"
    running "weston's sleep"
    echo "ok: while weston sleeps the saver drew $(($(drawn) - frames)) frames in 5 s"
    kill -TERM "$saver"
    expect_exit_zero SIGTERM
    ;;
gnome)
    # Mutter has no layer surfaces, so the windows are full-screen
    # toplevels. It gives no pictures here (its screen cast needs PipeWire)
    # and no clipboard to read (no data-control protocol): the saver's
    # protocol log shows its windows and their frames.
    FIXED_OUTPUTS=(640x400 480x300)
    SAVER_ROLE=toplevel
    start_mutter "${FIXED_OUTPUTS[@]}" || fail "no GNOME compositor"
    start_mutter_input || fail "no input for mutter"
    rules_by_log "key SIGTERM" "$MUTTER_PID"
    ;;
kwin)
    # KWin offers layer surfaces, and input only through its fake-input
    # protocol. Its pictures are kept from programs without a desktop
    # file that grants them (its screenshot interface on the session bus),
    # so the saver's protocol log shows its surfaces and their frames; its
    # clipboard can be read.
    FIXED_OUTPUTS=(640x400 640x400)
    start_kwin 2 640x400 || fail "no KWin"
    start_kwin_input "$fakeinput" || fail "no input for KWin"

    echo "== S copies the frame to the clipboard"
    start_saver
    covers_outputs
    more_drawn 2 || fail "the saver does not draw"
    # S (evdev code 31).
    s_copies_frame input key 31
    kill -TERM "$saver"
    expect_exit_zero SIGTERM

    rules_by_log "key click SIGTERM" "$KWIN_PID"
    ;;
*)
    fail "no check named '$check'"
    ;;
esac
