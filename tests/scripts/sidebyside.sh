#!/usr/bin/env bash
# Full-screen mode on two monitors side by side ($MONITORS), as a desktop
# with two monitors lays them out: an Xorg server with the dummy video
# driver, two screens that Xinerama joins into one desktop. Xvfb cannot
# do it (it puts every screen at the origin), nor Xephyr (its screens carry
# RandR, which Qt prefers, and there RandR sees only the first screen).
# With "desktop", the same under a window manager with a panel on each
# monitor, as users run it (start_desktop): the windows must also be full
# screen for the manager, undecorated and above the panels.
# Runs as root, like Xorg.
# usage: sidebyside.sh PATH/TO/Sealume.scr [desktop]
source "$(dirname "$0")/testlib.sh"
scr=$1
desktop=${2:-}
command -v Xorg >/dev/null || { echo "SKIP: no Xorg (Debian: xserver-xorg-core, xserver-xorg-video-dummy)"; exit 77; }
export LIBGL_ALWAYS_SOFTWARE=1

# xorg_conf: one dummy card, monitor and screen for each of $MONITORS, each
# screen placed to the right of the one before, joined by Xinerama. No input
# devices are added: xdotool's input comes through XTEST.
xorg_conf() {
    local i width height
    cat <<'FLAGS'
Section "ServerFlags"
    Option "Xinerama" "on"
    Option "AutoAddDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
FLAGS
    for i in "${!MONITORS[@]}"; do
        IFS=x+ read -r width height _ <<<"${MONITORS[$i]}"
        cat <<SCREEN
Section "Device"
    Identifier "card$i"
    Driver "dummy"
    VideoRam 16384
EndSection
Section "Monitor"
    Identifier "monitor$i"
    HorizSync 5-1000
    VertRefresh 5-200
    Modeline "${width}x${height}" $(mode_timing "${width}x${height}")
EndSection
Section "Screen"
    Identifier "screen$i"
    Device "card$i"
    Monitor "monitor$i"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "${width}x${height}"
        Virtual $width $height
    EndSubSection
EndSection
SCREEN
    done
    echo 'Section "ServerLayout"'
    echo '    Identifier "side by side"'
    echo '    Screen 0 "screen0" 0 0'
    for i in $(seq 1 $((${#MONITORS[@]} - 1))); do
        echo "    Screen $i \"screen$i\" RightOf \"screen$((i - 1))\""
    done
    echo 'EndSection'
}

# Qt 6 reads the monitors of an X server from RandR alone: under Xinerama
# it sees one screen over the whole desktop. Its build is checked on two
# RandR outputs side by side, as today's X servers report monitors.
if [ "${SEALUME_QT:?the build passes SEALUME_QT}" = 6 ]; then
    start_randr_side_by_side
    echo "ok: RandR monitors $(xrandr --listmonitors | tail -n +2 | awk '{print $3}' | tr '\n' ' ')"
else
    xorg_conf >"$TEST_TMP/xorg.conf"
    start_display xorg "$TEST_TMP/xorg.conf" || fail "Xorg did not start"
    heads=$(xdpyinfo -ext XINERAMA | sed -n 's/^ *head #[0-9]*: \([0-9]*x[0-9]*\) @ \([0-9]*\),\([0-9]*\)$/\1+\2+\3/p' | tr '\n' ' ')
    [ "$heads" = "${MONITORS[*]} " ] || fail "the X server's Xinerama heads are $heads, expected ${MONITORS[*]}"
    echo "ok: Xinerama heads $heads"
fi
if [ "$desktop" = desktop ]; then
    command -v openbox >/dev/null && command -v tint2 >/dev/null || { echo "SKIP: no openbox or tint2"; exit 77; }
    start_desktop
fi

# start_saver: starts `Sealume.scr /s` and sets $saver.
start_saver() {
    "$scr" /s >/dev/null 2>"$TEST_TMP/saver.log" &
    saver=$!
    track "$saver"
}
side_by_side start_saver 5
echo "PASS"
