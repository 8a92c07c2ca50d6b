#!/usr/bin/env bash
# The Windows Sealume.scr under Wine, in a private Xvfb with Mesa, started the
# way the Windows host starts it.
# usage: wine.sh CHECK WINDOWS_BUILD_DIR
#   prefix      makes the Wine prefix that the other checks start from
#   fullscreen  /s: covers the screen, draws the sea, input ends it, S copies
#   sidebyside  /s on two monitors side by side: one window on each, input
#               and S on the second
#   preview     /p with the test host's pane, and with handles that name no window
#   settings    /c:1234 and no argument: the dialog, About..., Escape
#   owner       /c:HWND: the dialog belongs to the host's window; /c and
#               handles that name no window: a free-standing dialog
#   ownersecond /c:HWND with the host's window on the other of two
#               monitors, right of, left of and above the primary: the
#               dialog opens centred over it there
#   version     the version record, read back through GetFileVersionInfo
#   displaymode /s while the test host changes the display mode: the
#               saver's window follows the monitor
source "$(dirname "$0")/testlib.sh"
check=$1
windows_build=$(cd "$2" && pwd)
scr=$windows_build/Sealume.scr
host=$windows_build/tests/windows/sealume-host.exe
[ -f "$scr" ] || fail "no $scr: run windows/build.sh"
[ -f "$host" ] || fail "no $host: run windows/build.sh"

shared_prefix=${SEALUME_WINE_PREFIX:-$windows_build/wine-prefix}
export WINEPREFIX=$shared_prefix
export WINEDEBUG=-all
# No offer to install Mono or Gecko into the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LIBGL_ALWAYS_SOFTWARE=1
# Wine hands the environment to Windows programs: Qt there must choose its
# own platform.
unset QT_QPA_PLATFORM QT_XCB_GL_INTEGRATION QT_SCALE_FACTOR

# Wine hands a Windows program only the latest of the pointer moves that
# wait in its queue. twelve_moves paces its moves, each after two new frames,
# yet under load (two checks at a time) one of them now and then still
# arrives merged with the next, so that the program sees eleven. Here a few
# moves after the twelfth may be needed; the exact count is tested on X11
# (fullscreen, sidebyside, input, tst_qtmain).
MERGED_MOVES=4

# A Wine server outlives its programs for a moment and keeps the display it
# started with: every check ends with none, and begins with none in a fresh
# copy of the prefix (below).
wine_cleanup() {
    wineserver -k 2>/dev/null || true
    test_cleanup
}
trap wine_cleanup EXIT

# start_side_by_side: Xephyr, in a private Xvfb, shows $MONITORS (WxH+X+Y)
# as screens that Xinerama joins, each at its place, and Wine takes its
# monitors from Xinerama rather than RandR, which sees only the first screen
# there. (On the Xorg of sidebyside.sh Wine sees one monitor, and aborts
# with "free(): invalid pointer" while it sets up the display.) The first
# is Windows' primary monitor, whose top left corner Wine makes 0,0: a
# monitor left of or above it has negative coordinates.
start_side_by_side() {
    local monitor x y screens=()
    for monitor in "${MONITORS[@]}"; do
        IFS=x+ read -r _ _ x y <<<"$monitor"
        # Without -origin Xephyr puts each screen right of the one before.
        screens+=(-origin "$x,$y" -screen "$monitor")
    done
    # Room for each screen's window at its place on the desktop.
    start_xvfb -screen 0 1600x1200x24
    start_display xephyr +xinerama "${screens[@]}" || fail "Xephyr did not start"
    # A new Wine server reads the setting, in this check's own prefix.
    wine reg add "$X11_DRIVER_KEY" /v UseXRandR /t REG_SZ /d N /f >/dev/null || fail "cannot set $X11_DRIVER_KEY"
    wineserver -w
}
X11_DRIVER_KEY='HKCU\Software\Wine\X11 Driver'

if [ "$check" = prefix ]; then
    start_xvfb -screen 0 1024x768x24
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    wineboot --init >"$TEST_TMP/wineboot.log" 2>&1 || { cat "$TEST_TMP/wineboot.log"; fail "wineboot failed"; }
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix in $WINEPREFIX"
    echo "PASS: Wine prefix in $WINEPREFIX"
    exit 0
fi
[ -f "$shared_prefix/system.reg" ] || fail "no Wine prefix in $shared_prefix (the wine_prefix test makes it)"
# Each check runs in a copy of its own, with its own Wine server, so that the
# checks can run side by side and none sees another's registry settings.
# Wine finds a prefix's server by the prefix's inode under TMPDIR, and a
# copy made just after another check removed its own gets that one's inode:
# a TMPDIR of the check's own keeps the server's files its own too.
export WINEPREFIX=$TEST_TMP/wine-prefix TMPDIR=$TEST_TMP/tmp
cp -a "$shared_prefix" "$WINEPREFIX"
mkdir -m 700 "$TMPDIR"
if [ "$check" = sidebyside ]; then
    start_side_by_side
elif [ "$check" != ownersecond ]; then
    start_xvfb -screen 0 1024x768x24
fi

# saver_windows PID: the visible X windows of the Windows process PID.
saver_windows() { find_windows --onlyvisible --pid "$1" || true; }

# start_scr ARGS...: starts the saver under Wine; sets $saver.
start_scr() {
    wine "$scr" "$@" >"$TEST_TMP/saver.log" 2>&1 &
    saver=$!
    track "$saver"
}

case $check in
fullscreen)
    echo "== covers the screen and draws the sea"
    start_scr /s
    window=$(first_window "$saver" "$(scaled 30)") || fail "no full-screen window; Wine said: $(cat "$TEST_TMP/saver.log")"
    geometry=$(window_geometry "$window")
    [ "$geometry" = "1024x768+0+0" ] || fail "window geometry is $geometry, expected 1024x768+0+0"
    echo "ok: one window at $geometry"
    root_shows_sea "$TEST_TMP/screen.png" "$(scaled 30)" || fail "the screen shows no sea: $(sea_figures)"
    echo "ok: the screen shows the sea: $(sea_figures)"
    [ -n "${SEALUME_WINE_SCREENSHOT:-}" ] && cp "$TEST_TMP/screen.png" "$SEALUME_WINE_SCREENSHOT"

    echo "== S copies the frame and the saver goes on"
    xdotool key s
    png="$TEST_TMP/clip.png"
    clipboard_image "$png" ||
        fail "no image on the X clipboard after S (targets: $(timeout 2 xclip -selection clipboard -t TARGETS -o 2>/dev/null | tr '\n' ' '))"
    size=$(identify -format '%wx%h' "$png")
    [ "$size" = "1024x768" ] || fail "clipboard image is $size, expected 1024x768"
    shows_sea "$png" || fail "the clipboard image shows no sea: $(sea_figures)"
    kill -0 "$saver" 2>/dev/null || fail "S ended the saver"
    echo "ok: S put the $size frame on the clipboard, through Wine's bridge to X"

    echo "== 11 moves are tolerated, the 12th ends it (or a move soon after: MERGED_MOVES)"
    twelve_moves "$window" 100 120 23 17 10

    echo "== a click ends it"
    start_scr /s
    first_window "$saver" "$(scaled 30)" >/dev/null || fail "no window"
    sleep 1
    xdotool click 1
    expect_exit_zero "a click" 10

    echo "== a key ends it"
    start_scr /s
    first_window "$saver" "$(scaled 30)" >/dev/null || fail "no window"
    sleep 1
    xdotool key a
    expect_exit_zero "the A key" 10
    ;;

sidebyside)
    start_fullscreen() { start_scr /s; }
    side_by_side start_fullscreen 10
    ;;

preview)
    echo "== what Wine shows of OpenGL windows"
    # The probe draws a green top-level and a red child OpenGL window of
    # 200x150 each; a grab of the screen shows which of them Wine shows.
    # Wine shows the top-level one, as the full-screen check needs, but no
    # pixels of the child, which is the kind of window the preview is. So
    # here the preview is checked for its window, its size and its end; its
    # picture is checked on X11 (tst_preview, preview.sh, xscreensaver.sh).
    wine "$host" glprobe "$(scaled 3)" >"$TEST_TMP/probe.log" 2>&1 &
    probe=$!
    track "$probe"
    for _ in $(seq 1 "$(scaled 300)"); do
        grep -q drawn "$TEST_TMP/probe.log" && break
        sleep 0.1
    done
    grep -q drawn "$TEST_TMP/probe.log" || fail "the OpenGL probe drew nothing: $(cat "$TEST_TMP/probe.log")"
    import -window root "$TEST_TMP/probe.png"
    count() { convert "$TEST_TMP/probe.png" -fx "$1" -format '%[fx:int(mean*w*h+0.5)]' info:; }
    green=$(count 'g>0.9&&r<0.1&&b<0.1')
    red=$(count 'r>0.9&&g<0.1&&b<0.1')
    wait "$probe" || fail "the OpenGL probe failed: $(cat "$TEST_TMP/probe.log")"
    echo "top-level OpenGL window: $green green pixels; child OpenGL window: $red red pixels (of 30000 each)"
    [ "$green" -ge 29000 ] || fail "a top-level OpenGL window shows nothing in a grab here"

    echo "== the test host's pane"
    wine "$host" preview "$scr" >"$TEST_TMP/host.log" 2>&1 &
    preview=$!
    track "$preview"
    status=0
    wait "$preview" || status=$?
    cat "$TEST_TMP/host.log"
    [ "$status" = 0 ] || fail "the preview in the host's pane failed"

    echo "== handles that name no usable window"
    for arguments in "/p" "/p 0" "/p destroyed" "/p -5"; do
        # shellcheck disable=SC2086
        wine "$host" badhandle "$scr" $arguments || fail "'$arguments' misbehaved"
    done
    ;;

settings)
    for arguments in "/c:1234" ""; do
        echo "== settings from '$arguments'"
        # shellcheck disable=SC2086
        start_scr $arguments
        id=$(wait_for_window Settings "$(scaled 30)") ||
            fail "no window titled Settings; the program $(kill -0 "$saver" 2>/dev/null && echo runs || echo ended); Wine said: $(cat "$TEST_TMP/saver.log")"
        # The middle of the dialog is its water view, and the view moves.
        eval "$(xdotool getwindowgeometry --shell "$id")"
        view_area=$((WIDTH * 9 / 10))x$((HEIGHT / 2))+$((WIDTH / 20))+$((HEIGHT / 4))
        window_shows_sea "$id" "$TEST_TMP/view.png" "$(scaled 30)" "$view_area" ||
            fail "the settings dialog's view shows no sea: $(sea_figures)"
        echo "ok: the settings dialog's view shows the sea: $(sea_figures)"
        import -window "$id" "$TEST_TMP/settings.png"
        moved=""
        for _ in $(seq 1 "$(scaled 20)"); do
            sleep 0.25
            import -window "$id" -crop "$view_area" +repage "$TEST_TMP/view-later.png"
            changed=$(compare -metric AE "$TEST_TMP/view.png" "$TEST_TMP/view-later.png" null: 2>&1 || true)
            [[ $changed =~ ^[0-9]+$ ]] || fail "cannot compare two grabs of the dialog: $changed"
            if [ "$changed" -gt 0 ]; then
                moved=yes
                break
            fi
        done
        [ -n "$moved" ] || fail "the settings dialog's view does not move"
        echo "ok: the view moves"
        [ -n "${SEALUME_WINE_SCREENSHOT:-}" ] && cp "$TEST_TMP/settings.png" "${SEALUME_WINE_SCREENSHOT%.png}-settings.png"
        if [ -z "$arguments" ]; then
            # About... sits at the right end of the button row.
            eval "$(xdotool getwindowgeometry --shell "$id")"
            xdotool mousemove --sync $((X + WIDTH - 45)) $((Y + HEIGHT - 24)) click 1
            about=$(wait_for_window About "$(scaled 20)") || fail "About... opened no About dialog"
            echo "ok: About... opened the About dialog"
            xdotool windowfocus --sync "$about" key Escape
            window_closes About "$(scaled 5)" || fail "Escape left the About dialog open"
            kill -0 "$saver" 2>/dev/null || fail "closing the About dialog ended the program"
        fi
        xdotool windowfocus --sync "$id" key Escape
        expect_exit_zero "Escape in the settings dialog" 10
    done
    ;;

owner)
    # The Screen Saver Settings' Settings... button passes its window: the
    # dialog is that window's and modal to it. The host checks the owner, the
    # place and the host's input before, while and after; here the dialog is
    # closed as a user closes it.
    for how in close Escape OK; do
        echo "== /c:HWND of the host's window, the dialog closed by $how"
        wine "$host" owned "$scr" "$([ "$how" = close ] && echo close || echo input)" >"$TEST_TMP/owned.log" 2>&1 &
        owned=$!
        track "$owned"
        for _ in $(seq 1 "$(scaled 400)"); do
            grep -q '^open' "$TEST_TMP/owned.log" && break
            kill -0 "$owned" 2>/dev/null || break
            sleep 0.1
        done
        if ! grep -q '^open' "$TEST_TMP/owned.log"; then
            # The host's output is unbuffered: it shows how far the host got.
            status=running
            kill -0 "$owned" 2>/dev/null || { status=0; wait "$owned" || status=$?; }
            cat "$TEST_TMP/owned.log"
            fail "the settings dialog did not open over the host (the host: $status)"
        fi
        id=$(wait_for_window Settings "$(scaled 10)") || fail "no window titled Settings"
        case $how in
        Escape)
            xdotool windowfocus --sync "$id" key Escape
            ;;
        OK)
            # Return presses the dialog's default button, OK; the dialog
            # handles Return in no other way.
            xdotool windowfocus --sync "$id" key Return
            ;;
        esac
        status=0
        wait "$owned" || status=$?
        tr -d '\r' <"$TEST_TMP/owned.log"
        [ "$status" = 0 ] || fail "the settings dialog over the host misbehaved (closed by $how)"
    done

    echo "== /c and handles that name no window: a free-standing dialog"
    for argument in /c /c:0 /c:destroyed; do
        wine "$host" unowned "$scr" "$argument" | tr -d '\r' || fail "'$argument' misbehaved"
    done
    ;;

displaymode)
    # Wine tells Windows programs of a display change (WM_DISPLAYCHANGE) only
    # when a Windows program makes it, not when xrandr does; so the host
    # changes the mode, and reads the saver's windows and the monitors as
    # Windows reports them. On an X server that offers one mode (Xvfb) Wine
    # can change the mode only of a desktop of its own, a window on the X
    # screen, and the host and the saver it starts run in one. Monitors
    # that come and go are tested on X11 (monitors.sh): Wine here cannot
    # add one.
    status=0
    wine explorer /desktop=sealume,1024x768 "$host" displaymode "$scr" >"$TEST_TMP/displaymode.log" 2>&1 || status=$?
    tr -d '\r' <"$TEST_TMP/displaymode.log" | tee "$TEST_TMP/displaymode.txt"
    # The desktop's explorer may not hand on the host's exit code: its last
    # line says whether every step held.
    [ "$status" = 0 ] && ! grep -q '^FAIL' "$TEST_TMP/displaymode.txt" &&
        [ "$(tail -n1 "$TEST_TMP/displaymode.txt")" = "ok: a click ended the saver with 0" ] ||
        fail "the saver's window did not follow the display mode"
    ;;

ownersecond)
    # The primary monitor first, then one large enough for the host's window
    # (which is larger than the dialog), and where that window lies on it in
    # Windows' coordinates: the test bed is as the line says only when the
    # host finds it there.
    arrangements=(
        "640x480+0+0 800x600+640+0 720,20-1360,580"
        "640x480+800+0 800x600+0+0 -720,20--80,580"
        "640x480+0+600 800x600+0+0 80,-580-720,-20"
    )
    for arrangement in "${arrangements[@]}"; do
        read -r primary other place <<<"$arrangement"
        echo "== the host's window on $other, the primary $primary"
        wineserver -k 2>/dev/null || true
        stop_started
        MONITORS=("$primary" "$other")
        start_side_by_side
        status=0
        wine "$host" owned "$scr" close second >"$TEST_TMP/owned.log" 2>&1 || status=$?
        tr -d '\r' <"$TEST_TMP/owned.log"
        grep -q "lies at $place\$" <(tr -d '\r' <"$TEST_TMP/owned.log") ||
            fail "the host's window does not lie at $place"
        [ "$status" = 0 ] || fail "the settings dialog over the host at $place misbehaved"
    done
    ;;

version)
    wine "$host" version "$scr" | tr -d '\r' >"$TEST_TMP/version.txt" || { cat "$TEST_TMP/version.txt"; fail "no version record"; }
    cat "$TEST_TMP/version.txt"
    cat >"$TEST_TMP/expected.txt" <<'RECORD'
FileVersion=0.0.0.0
FileType=1
Translation=040904b0
CompanyName=
FileDescription=
FileVersion=0.0.0.0
LegalCopyright=
OriginalFilename=Sealume.scr
ProductName=Sealume
ProductVersion=0.0.0.0
RECORD
    diff -u "$TEST_TMP/expected.txt" "$TEST_TMP/version.txt" || fail "the version record differs"
    ;;

*)
    fail "unknown check $check"
    ;;
esac
echo "PASS"
