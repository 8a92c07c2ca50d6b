# What the tests that drive the real executable from outside share: their
# prologue, the test beds they start and the checks they make of what the
# program shows. Source it first in such a test: it makes the script stop at
# the first error, gives it TEST_TMP, a private folder, and stops everything
# the test started when it ends.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/user.sh"

TEST_TMP=$(mktemp -d /tmp/sealume-test.XXXXXX)
# test_cleanup: what the test started goes, then its folder. A test with
# more to undo calls it from its own trap. The folder's removal stays on its
# own file system: a mount inside it (a root's /dev, say) is not emptied.
test_cleanup() {
    stop_started
    rm -rf --one-file-system "$TEST_TMP"
}
trap test_cleanup EXIT

# start_xvfb [Xvfb options...]: a private Xvfb, as start_display; the test
# fails if it does not start.
start_xvfb() { start_display xvfb "$@" || fail "Xvfb did not start"; }

# mode_timing WxH: a display mode's timing (clock in MHz, then the
# horizontal and vertical counts), as an Xorg Modeline or `xrandr --newmode`
# takes it. Any timing does for the dummy driver, as long as it lies within
# the monitor's ranges: 60 Hz with small blanking intervals.
mode_timing() {
    local width height khz
    IFS=x read -r width height <<<"$1"
    khz=$(((width + 128) * (height + 12) * 60 / 1000))
    echo "$((khz / 1000)).$(printf %03d $((khz % 1000))) $width $((width + 16)) $((width + 64)) $((width + 128))" \
        "$height $((height + 1)) $((height + 4)) $((height + 12))"
}

# start_randr_xorg: starts Xorg with one dummy card whose RandR outputs
# (DUMMY0, DUMMY1, ...) share a desktop of up to 2048x1024, without
# Xinerama, as a modern X desktop reports its monitors; exports DISPLAY. The
# outputs are off until xrandr gives them modes. Runs as root, like Xorg.
start_randr_xorg() {
    cat >"$TEST_TMP/xorg.conf" <<'CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "card0"
    Driver "dummy"
    VideoRam 16384
EndSection
Section "Monitor"
    Identifier "monitor0"
    HorizSync 5-1000
    VertRefresh 5-200
EndSection
Section "Screen"
    Identifier "screen0"
    Device "card0"
    Monitor "monitor0"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 2048 1024
    EndSubSection
EndSection
CONF
    start_display xorg "$TEST_TMP/xorg.conf" || fail "Xorg did not start"
}

# start_randr_side_by_side: start_randr_xorg with the first two of $MONITORS
# switched on, the second to the right of the first.
start_randr_side_by_side() {
    local monitor
    start_randr_xorg
    for monitor in "${MONITORS[@]:0:2}"; do
        xrandr --newmode "sealume-${monitor%%+*}" $(mode_timing "${monitor%%+*}")
    done
    xrandr --addmode DUMMY0 "sealume-${MONITORS[0]%%+*}"
    xrandr --addmode DUMMY1 "sealume-${MONITORS[1]%%+*}"
    xrandr --output DUMMY0 --mode "sealume-${MONITORS[0]%%+*}" --output DUMMY1 --mode "sealume-${MONITORS[1]%%+*}" --right-of DUMMY0 ||
        fail "xrandr cannot put two monitors side by side"
}

# The icon's sizes, largest first, as the build states them (CTest passes
# them on).
read -r -a icon_sizes <<<"${SEALUME_ICON_SIZES:?the build passes SEALUME_ICON_SIZES}"

# installed_files: every file an install puts under its prefix, one a line.
installed_files() {
    printf '%s\n' bin/Sealume.scr share/applications/sealume.desktop \
        share/applications/screensavers/sealume.desktop libexec/xscreensaver/Sealume.scr \
        share/man/man6/Sealume.scr.6.gz share/doc/sealume/examples/sealume.xscreensaver-example \
        share/xscreensaver/config/sealume.scr.xml share/doc/sealume/copyright share/doc/sealume/changelog.gz
    printf '%s\n' bin/sealume-gnome-idle share/gnome/autostart/sealume-gnome-idle.desktop share/man/man6/sealume-gnome-idle.6.gz
    printf '%s\n' bin/sealume-plasma-idle share/man/man6/sealume-plasma-idle.6.gz
    local size
    for size in "${icon_sizes[@]}"; do
        echo "share/icons/hicolor/${size}x${size}/apps/sealume.png"
    done
}

# sealume_known: dpkg knows the package sealume: installed, or removed with
# its configuration files kept.
sealume_known() { [ -n "$(dpkg-query -W -f='${db:Status-Status}' sealume 2>/dev/null | grep -vx not-installed)" ]; }

# apt-get as the package tests run it: no questions, waiting for the lock.
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300)

# stage_package DIR: copies the one sealume_*.deb in DIR into $TEST_TMP,
# where `apt-get install ./sealume_*.deb` takes it, and sets DEB, its name.
# Fails on a system that has Sealume already, as a package or from
# `cmake --install --prefix /usr`: the test would replace and then delete it.
stage_package() {
    local debs
    ! sealume_known || fail "the sealume package is installed here ($(dpkg-query -W -f='${db:Status-Abbrev} ${Version}' sealume)); purge it first"
    [ ! -e /usr/bin/Sealume.scr ] || fail "/usr/bin/Sealume.scr exists outside the package; remove it first"
    debs=("$1"/sealume_*.deb)
    [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "not exactly one sealume_*.deb in $1: ${debs[*]}"
    # apt fetches a local package as the user _apt, who must be able to read it.
    chmod 755 "$TEST_TMP"
    cp "${debs[0]}" "$TEST_TMP/"
    chmod 644 "$TEST_TMP"/*.deb
    DEB=$(basename "${debs[0]}")
}

# install_staged_package: apt-get installs the package that stage_package
# staged, as a user would.
install_staged_package() {
    (cd "$TEST_TMP" && "${apt_get[@]}" install "./$DEB") >"$TEST_TMP/install.log" 2>&1 ||
        fail "apt-get install ./$DEB failed: $(cat "$TEST_TMP/install.log")"
}

# remove_package remove|purge: apt-get removes or purges sealume, if dpkg
# knows it; says what went wrong otherwise.
remove_package() {
    sealume_known || return 0
    "${apt_get[@]}" "$1" sealume >"$TEST_TMP/$1.log" 2>&1 || { cat "$TEST_TMP/$1.log" >&2; return 1; }
}

# The desktop session of an unprivileged user (nobody), as the hosts of the
# installed package run it: its folder $user_dir, with home, runtime folder
# and the label reader shownlabels.py (make_user_dir); its session process
# in $session, which ends by itself once $user_dir/done exists.
user_dir=$TEST_TMP/user
session=""
make_user_dir() {
    mkdir -m 755 "$user_dir" "$user_dir/home"
    mkdir -m 700 "$user_dir/runtime"
    cp "$(dirname "${BASH_SOURCE[0]}")/shownlabels.py" "$user_dir/"
}

# as_user [NAME=VALUE...] COMMAND...: runs COMMAND as nobody, in that home
# and runtime folder.
as_user() { as_nobody "$user_dir/home" "$user_dir/runtime" "$@"; }

# end_session: asks the user's session to end and waits for it: killed, it
# would leave its message bus running.
end_session() {
    [ -n "$session" ] || return 0
    touch "$user_dir/done"
    wait_for_exit "$session" "$(scaled 20)" || return 1
    session=""
}

# package_test_cleanup STATUS: the end of a test that installed the package,
# whatever ended it: the user's session, then every program, then the
# package, which goes before the test's folder. Exits with STATUS, or 1 if
# any of that failed.
package_test_cleanup() {
    local status=$1
    end_session || status=1
    stop_started
    remove_package purge || status=1
    test_cleanup
    exit "$status"
}

# ended PID SECONDS: true once PID, which need not be a child of this shell,
# has exited (process_ended).
ended() { wait_until "$2" process_ended "$1"; }

# gone PID: the process PID no longer runs.
gone() { ! kill -0 "$1" 2>/dev/null; }

# wait_for_exit PID SECONDS: waits for PID (a child of this shell) to end
# and sets EXIT_CODE; returns 1 if it is still running after SECONDS.
# Call it directly, not in $(...): only this shell can wait for its child.
wait_for_exit() {
    wait_until "$2" gone "$1" || return 1
    EXIT_CODE=0
    wait "$1" || EXIT_CODE=$?
}

# wait_for_window NAME SECONDS: prints the id of the first visible window
# whose name is NAME, waiting up to SECONDS.
wait_for_window() {
    named() { find_windows --onlyvisible --name "^$1\$" | head -n1 | grep .; }
    wait_until "$2" named "$1"
}

# window_closes NAME SECONDS: no visible window is named NAME any more,
# within SECONDS.
window_closes() {
    unnamed() { ! find_windows --onlyvisible --name "^$1\$" >/dev/null; }
    wait_until "$2" unnamed "$1"
}

# start_host WxH: starts an xlogo (the only one) of that size as a host window owned by
# another X client; sets HOST (its window id) and HOST_PID.
start_host() {
    xlogo -geometry "$1" >/dev/null 2>&1 &
    HOST_PID=$!
    track "$HOST_PID"
    wait_until 5 find_windows --onlyvisible --class xlogo >/dev/null || fail "no host window"
    HOST=$(find_windows --onlyvisible --class xlogo | head -n1)
}

# start_silent_bus: a private session bus (start_session_bus) that answers
# nothing, being stopped, for the programs started from then on. Qt's
# accessibility asks the bus as the first widget changes, and the GUI thread
# waits there for good.
start_silent_bus() {
    start_session_bus
    kill -STOP "$SESSION_BUS_PID"
}

# asks_bus PID: the program PID has asked the session bus (Qt's D-Bus
# thread runs); on a silent bus its GUI thread waits from then on.
asks_bus() { grep -qx QDBusConnection /proc/"$1"/task/*/comm 2>/dev/null; }

# frames_drawn WINDOW N: waits until the picture in WINDOW has changed N
# times. The saver reads its input between two frames, so after two new
# frames everything sent to it before has been handled.
frames_drawn() { picture_changes "$2" xwd -silent -id "$1"; }

# picture_changes COUNT COMMAND...: waits up to 15 s (scaled) until the
# picture COMMAND writes has changed COUNT times; while COMMAND gives none
# (a window not yet on the screen), there is nothing to compare.
picture_changes() {
    local count=$1 last="" current nothing deadline
    shift
    nothing=$(md5sum </dev/null)
    deadline=$((${EPOCHREALTIME/[.,]/} + $(scaled 15) * 1000000))
    while [ "${EPOCHREALTIME/[.,]/}" -lt "$deadline" ]; do
        current=$("$@" 2>/dev/null | md5sum) || current=$nothing
        if [ "$current" != "$nothing" ] && [ "$current" != "$last" ]; then
            [ -z "$last" ] || count=$((count - 1))
            last=$current
            [ "$count" -gt 0 ] || return 0
        fi
        sleep 0.05
    done
    return 1
}

# watch_root: from now on, xev writes what happens to the children of the
# root window to $ROOT_LOG. Returns once xev is watching: a probe window has
# been seen to appear.
watch_root() {
    ROOT_LOG=$TEST_TMP/root.log
    stdbuf -oL xev -root -event substructure >"$ROOT_LOG" 2>&1 &
    track $!
    local round probe
    for round in 1 2 3 4 5; do
        xlogo -geometry 8x8+0+0 >/dev/null 2>&1 &
        probe=$!
        wait_until "$(scaled 2)" grep -q '^MapNotify' "$ROOT_LOG" || true
        kill "$probe" 2>/dev/null || true
        wait "$probe" 2>/dev/null || true
        grep -q '^MapNotify' "$ROOT_LOG" && { root_mark; return 0; }
    done
    fail "xev does not watch the root window"
}

# root_mark: later checks of $ROOT_LOG look at what comes after this point.
root_mark() { ROOT_MARK=$(wc -l <"$ROOT_LOG"); }

# root_events_since_mark: the lines xev wrote since root_mark.
root_events_since_mark() { tail -n +"$((ROOT_MARK + 1))" "$ROOT_LOG"; }

# mapped_since_mark: the windows put on the screen as children of the root
# window since root_mark (top-level windows, a terminal's too), one id a
# line, as xev writes them (0x...).
mapped_since_mark() {
    root_events_since_mark | awk '
        /^MapNotify event/ { mapped = 1; next }
        mapped && match($0, / window 0x[0-9a-f]+,/) { print substr($0, RSTART + 8, RLENGTH - 9) }
        { mapped = 0 }'
}

# withdrew WINDOW: since root_mark, the owner of WINDOW took it off the screen
# itself, as a program does when it ends in order: toolkits announce that to
# the root window with a synthetic UnmapNotify. The X server sends no such
# event when it removes the windows of a client that has gone. Waits a moment
# for xev to catch up.
withdrew() {
    withdrawal_seen() {
        root_events_since_mark | awk -v window="$(printf '0x%x' "$1")" '
            /^UnmapNotify event/ { synthetic = / synthetic YES,/; next }
            synthetic && index($0, " window " window ",") { found = 1 }
            { synthetic = 0 }
            END { exit !found }'
    }
    wait_until "$(scaled 2)" withdrawal_seen "$1"
}

# expect_exit_zero WHAT [SECONDS]: the saver $saver ends within SECONDS
# (default 5, stretched by scaled) with exit code 0, after WHAT.
expect_exit_zero() {
    local what=$1
    wait_for_exit "$saver" "$(scaled "${2:-5}")" || fail "$what did not end the saver"
    [ "$EXIT_CODE" = 0 ] || fail "$what ended the saver with exit code $EXIT_CODE"
    echo "ok: $what ends the saver with exit code 0"
}

# twelve_moves WINDOW X Y STEP-X STEP-Y [SECONDS]: moves_end_saver with
# xdotool's pointer moves from (X, Y) on in steps, each after two new frames
# in WINDOW.
twelve_moves() {
    local window=$1 x=$2 y=$3 dx=$4 dy=$5
    move_to() { xdotool mousemove --sync $((x + $1 * dx)) $((y + $1 * dy)); }
    moves_end_saver move_to "frames_drawn $window 2" "${6:-5}"
}

# moves_end_saver MOVE SYNC [SECONDS]: eleven pointer moves (the command
# MOVE N makes move N) leave the full-screen saver $saver running; the
# twelfth ends it with 0 within SECONDS (as expect_exit_zero). One move at
# a time: moves that wait while a frame is drawn may arrive as one, so each
# of the eleven waits for SYNC (a command that returns once the saver has
# drawn what follows the move). Where the moves may still reach the program
# merged (under Wine), set MERGED_MOVES to N: then up to N moves after the
# twelfth may be needed, and the output says how many were.
moves_end_saver() {
    local move=$1 sync=$2 i
    for i in $(seq 1 11); do
        $move "$i"
        $sync || fail "the saver stopped drawing after move $i"
    done
    kill -0 "$saver" 2>/dev/null || fail "the saver ended before the 12th move"
    echo "ok: still running after 11 moves"
    $move 12
    for i in $(seq 13 $((12 + ${MERGED_MOVES:-0}))); do
        wait_until "$(scaled 3)" gone "$saver" && break
        echo "note: move $i sent, as the ones before reached the saver merged"
        $move "$i"
    done
    expect_exit_zero "the 12th move" "${3:-5}"
}

# shows_sea PNG: the picture shows the sea, by the limits the build states
# (SEALUME_SEA_LIMITS, tests/CMakeLists.txt, with their reasons): mean blue
# above mean red, mean green above red, and a standard deviation of the
# channels (0..1). Sets RED, GREEN, BLUE and SPREAD.
read -r sea_blue_over_red sea_green_over_red sea_spread <<<"${SEALUME_SEA_LIMITS:?the build passes SEALUME_SEA_LIMITS}"
shows_sea() {
    read -r RED GREEN BLUE SPREAD <<<"$(convert "$1" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:standard_deviation]' info:)"
    awk -v r="$RED" -v g="$GREEN" -v b="$BLUE" -v s="$SPREAD" \
        -v blue_over="$sea_blue_over_red" -v green_over="$sea_green_over_red" -v spread="$sea_spread" \
        'BEGIN { exit !(b >= r + blue_over && g >= r + green_over && s >= spread) }'
}

# sea_figures: what shows_sea last measured, for a message.
RED=none GREEN=none BLUE=none SPREAD=none
sea_figures() { echo "mean red $RED, green $GREEN, blue $BLUE, spread $SPREAD"; }

# grab_shows_sea PNG TRIES AREA GRAB...: runs GRAB, which writes a picture
# to its standard output, every half second, up to TRIES times, until the
# picture, or only its AREA (WxH+X+Y; empty: all of it), saved in PNG,
# shows_sea. A grab that fails (a window not yet on the screen) counts as a
# try. The whole picture stays in PNG.full.
grab_shows_sea() {
    local png=$1 tries=$2 area=$3 i
    shift 3
    for i in $(seq 1 "$tries"); do
        rm -f "$png"
        if "$@" >"$png.full" 2>/dev/null && [ -s "$png.full" ]; then
            convert "$png.full" ${area:+-crop "$area"} +repage "$png" 2>/dev/null && shows_sea "$png" && return 0
        fi
        sleep 0.5
    done
    return 1
}

# window_shows_sea WINDOW PNG TRIES [AREA]: grab_shows_sea of WINDOW (an
# id, or root for the screen).
window_shows_sea() { grab_shows_sea "$2" "$3" "${4:-}" import -window "$1" png:-; }

# root_shows_sea PNG TRIES [AREA]: window_shows_sea of the screen.
root_shows_sea() { window_shows_sea root "$@"; }

# Two monitors side by side, top edges aligned, as WxH+X+Y. Their sizes
# differ, so that a window or a frame taken from the wrong one shows.
MONITORS=(640x400+0+0 480x300+640+0)

# window_geometry ID: where a window lies on the screen, as WxH+X+Y.
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print w"x"h"+"x"+"y}'
}

# top_level WINDOW: the window's top-level ancestor, the one among its
# ancestors that is a child of the root window (WINDOW itself, if it is one).
top_level() {
    local window=$1 tree root parent
    while tree=$(xwininfo -children -id "$window") &&
        root=$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree") &&
        parent=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree") &&
        [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        window=$parent
    done
    echo "$window"
}

# shown_only_inside PID HOST...: process PID shows a window, and every
# window it shows lies inside one of the top-level windows HOST (ids,
# decimal or 0x...): it draws in its host's window and puts nothing on the
# screen elsewhere. Says what is wrong otherwise.
shown_only_inside() {
    local pid=$1 windows window outer host
    shift
    windows=$(find_windows --onlyvisible --pid "$pid") || { echo "pid $pid shows no window"; return 1; }
    for window in $windows; do
        outer=$(top_level "$window")
        for host in "$@"; do
            [ $((outer)) = $((host)) ] && continue 2
        done
        echo "window $(printf '0x%x' "$window") ($(window_geometry "$window")) of pid $pid lies in $(printf '0x%x' $((outer))), not in the host's $*"
        return 1
    done
}

# clipboard_image PNG [SECONDS]: waits up to SECONDS (10 unless given,
# scaled) for an image on the clipboard and saves it in PNG.
clipboard_image() {
    # xclip waits for good for an owner that never answers (a saver whose
    # GUI thread is held): each look has a limit of its own.
    image_copied() {
        timeout "$(scaled 2)" xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png &&
            timeout "$(scaled 2)" xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [ -s "$1" ]
    }
    wait_until "$(scaled "${2:-10}")" image_copied "$1"
}

# saver_geometries: where the visible windows of $saver lie, on one line.
saver_geometries() {
    local window geometry
    for window in $(find_windows --onlyvisible --pid "$saver"); do
        # A window may go between the search and this look at it.
        if geometry=$(window_geometry "$window" 2>/dev/null); then echo "$geometry"; fi
    done | tr '\n' ' '
}

# windows_on_monitors: the saver $saver shows exactly one window on each of
# $MONITORS, lying exactly on it, and each draws; sets ON_MONITOR, the
# window of each monitor in that order.
windows_on_monitors() {
    local windows=() window i
    # The windows appear one after the other.
    all_shown_or_gone() {
        mapfile -t windows < <(find_windows --onlyvisible --pid "$saver" || true)
        [ "${#windows[@]}" -ge "${#MONITORS[@]}" ] || ! kill -0 "$saver" 2>/dev/null
    }
    wait_until "$(scaled 30)" all_shown_or_gone || true
    kill -0 "$saver" 2>/dev/null || fail "the saver ended by itself"
    # Once every window draws, the saver has made all it will make.
    for window in "${windows[@]}"; do
        frames_drawn "$window" 2 || fail "window $window ($(window_geometry "$window")) shows no moving picture"
    done
    mapfile -t windows < <(find_windows --onlyvisible --pid "$saver" || true)
    [ "${#windows[@]}" = "${#MONITORS[@]}" ] ||
        fail "${#windows[@]} windows for ${#MONITORS[@]} monitors, at: $(saver_geometries)"
    ON_MONITOR=()
    for i in "${!MONITORS[@]}"; do
        for window in "${windows[@]}"; do
            [ "$(window_geometry "$window")" = "${MONITORS[$i]}" ] && ON_MONITOR[i]=$window
        done
        [ -n "${ON_MONITOR[i]:-}" ] ||
            fail "no window lies on monitor $i (${MONITORS[$i]}); the windows are at: $(saver_geometries)"
    done
    echo "ok: one window on each monitor: ${MONITORS[*]}"
}

# start_desktop: on $DISPLAY, what a desktop user has: openbox, a window
# manager that follows the EWMH, and tint2's panel along the bottom of every
# monitor, in the layer above ordinary windows. Returns once both are up;
# sets PANELS, the panel windows.
start_desktop() {
    openbox --sm-disable >"$TEST_TMP/openbox.log" 2>&1 &
    track $!
    wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_until "$(scaled 10)" wm_runs || fail "openbox did not start: $(cat "$TEST_TMP/openbox.log")"
    tint2 >"$TEST_TMP/tint2.log" 2>&1 &
    track $!
    panels_shown() {
        PANELS=$(find_windows --onlyvisible --class tint2 | tr '\n' ' ' || true)
        [ "$(wc -w <<<"$PANELS")" -ge "${#MONITORS[@]}" ]
    }
    wait_until "$(scaled 10)" panels_shown || fail "tint2 showed no panel on every monitor: $(cat "$TEST_TMP/tint2.log")"
    echo "ok: openbox runs, with tint2's panels $PANELS"
}

# full_screen_over_panels: under start_desktop's window manager, each
# window ON_MONITOR of the saver is full screen in the manager's sense,
# undecorated and above the panels, and each monitor's bottom strip, where
# its panel lies, shows the sea.
full_screen_over_panels() {
    local i window stacking panel png width height x y
    # Bottom to top, as decimal ids like xdotool's.
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | while read -r hex; do printf '%d\n' "$hex"; done)
    for i in "${!MONITORS[@]}"; do
        window=${ON_MONITOR[i]}
        xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
            fail "the window on monitor $i is not full screen for the window manager: $(xprop -id "$window" _NET_WM_STATE)"
        [ "$(xprop -id "$window" _NET_FRAME_EXTENTS)" = "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" ] ||
            fail "the window on monitor $i is decorated: $(xprop -id "$window" _NET_FRAME_EXTENTS)"
        for panel in $PANELS; do
            [ "$(grep -nx "$window" <<<"$stacking" | cut -d: -f1)" -gt "$(grep -nx "$panel" <<<"$stacking" | cut -d: -f1)" ] ||
                fail "the window on monitor $i lies below the panel $panel"
        done
        IFS=x+ read -r width height x y <<<"${MONITORS[$i]}"
        png=$TEST_TMP/panel-$i.png
        root_shows_sea "$png" "$(scaled 4)" "${width}x40+${x}+$((y + height - 40))" ||
            fail "the bottom of monitor $i, where its panel lies, shows no sea: $(sea_figures)"
    done
    echo "ok: every window is full screen for openbox, undecorated, above the panels, and the sea covers them"
}

# monitors_show_sea TRIES: each of $MONITORS shows the sea, grabbed into
# $TEST_TMP/monitor-I.png; TRIES (stretched by scaled) as root_shows_sea.
monitors_show_sea() {
    local i png
    for i in "${!MONITORS[@]}"; do
        png=$TEST_TMP/monitor-$i.png
        root_shows_sea "$png" "$(scaled "$1")" "${MONITORS[$i]}" ||
            fail "monitor $i (${MONITORS[$i]}) shows no sea: $(sea_figures)"
        echo "ok: monitor $i (${MONITORS[$i]}) shows the sea: $(sea_figures)"
    done
}

# side_by_side START SECONDS: full-screen mode on $MONITORS, every input
# given on the second one. START is a command that starts the saver and sets
# $saver; each input that ends it must do so within SECONDS. Set
# SEALUME_SCREENSHOTS to a folder to keep the pictures.
side_by_side() {
    local start=$1 limit=$2 i png size x y away_x away_y
    # The second monitor's size, and a point on it.
    size=${MONITORS[1]%%+*}
    IFS=x+ read -r _ _ x y <<<"${MONITORS[1]}"
    x=$((x + 20)) y=$((y + 20))

    echo "== one window on each monitor, each drawing the sea"
    $start
    windows_on_monitors
    monitors_show_sea 20
    [ -z "${PANELS:-}" ] || full_screen_over_panels

    echo "== S on the second monitor copies that window's frame"
    xdotool mousemove --sync "$x" "$y"
    xdotool windowfocus --sync "${ON_MONITOR[1]}" key s
    png=$TEST_TMP/clipboard.png
    clipboard_image "$png" || fail "no image on the clipboard after S"
    [ "$(identify -format '%wx%h' "$png")" = "$size" ] ||
        fail "S on the second monitor copied a $(identify -format '%wx%h' "$png") frame; that monitor is $size"
    shows_sea "$png" || fail "the copied frame shows no sea: $(sea_figures)"
    kill -0 "$saver" 2>/dev/null || fail "S ended the saver"
    echo "ok: S copied a $size frame of the sea and the saver runs on"
    [ -z "${SEALUME_SCREENSHOTS:-}" ] || cp "$TEST_TMP"/monitor-*.png "$png" "$SEALUME_SCREENSHOTS"

    echo "== a key on the second monitor ends the program"
    xdotool key a
    expect_exit_zero "the A key on the second monitor" "$limit"

    echo "== a click on the second monitor ends the program"
    $start
    windows_on_monitors
    # Elsewhere than the pointer is: a move to where it is never ends.
    xdotool mousemove --sync $((x + 40)) $((y + 30)) click 1
    expect_exit_zero "a click on the second monitor" "$limit"

    echo "== the 12th move on the second monitor ends the program"
    # Away from the second monitor while its window appears: a window that
    # appears under the pointer may be sent a move of its own (Windows does).
    IFS=x+ read -r _ _ away_x away_y <<<"${MONITORS[0]}"
    xdotool mousemove --sync $((away_x + 20)) $((away_y + 20))
    $start
    windows_on_monitors
    twelve_moves "${ON_MONITOR[1]}" "$x" "$y" 20 15 "$limit"
}

# output_shows_sea OUTPUT PNG TRIES [AREA]: grab_shows_sea of the Wayland
# output named OUTPUT, through grim.
output_shows_sea() { grab_shows_sea "$2" "$3" "${4:-}" grim -o "$1" -; }

# output_frames_drawn OUTPUT COUNT: waits until the picture on the Wayland
# output OUTPUT has changed COUNT times: then what was sent to the saver
# before has been handled.
output_frames_drawn() { picture_changes "$2" grim -o "$1" -; }
