# KDE Plasma's compositor for the tests: KWin, on virtual outputs, on a
# session bus of its own, and input through its fake-input protocol
# (sealume-fakeinput). Source it after scripts/display.sh; it only defines
# functions.

# start_kwin COUNT WxH: starts KWin with COUNT virtual outputs of that size
# side by side, and returns once it takes clients. Debian's kwin_wayland
# carries a file capability, which this sandbox refuses to run, so a copy
# runs (without it); it keeps its name, as KWin's own Qt platform plugin
# loads only in a program of that name. Exports DBUS_SESSION_BUS_ADDRESS,
# WAYLAND_DISPLAY (a path) and, for this shell's clients, an XDG_RUNTIME_DIR
# of their own; unsets DISPLAY. Sets KWIN_PID and KWIN_DIR (its log:
# $KWIN_DIR/kwin.log).
start_kwin() {
    display_tmp
    KWIN_DIR=$DISPLAY_TMP/kwin
    mkdir -p "$KWIN_DIR/home" "$DISPLAY_TMP/client"
    mkdir -p -m 700 "$KWIN_DIR/runtime"
    chmod 700 "$DISPLAY_TMP/client"
    cp /usr/bin/kwin_wayland "$KWIN_DIR/kwin_wayland"
    start_session_bus
    # Any program may give fake input, as the tests do.
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$KWIN_DIR/home" XDG_RUNTIME_DIR="$KWIN_DIR/runtime" \
        KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_QPA_PLATFORM=wayland \
        "$KWIN_DIR/kwin_wayland" --virtual --no-lockscreen --no-global-shortcuts --no-kactivities \
        --socket wayland-1 --width "${2%x*}" --height "${2#*x}" --output-count "$1" >"$KWIN_DIR/kwin.log" 2>&1 &
    KWIN_PID=$!
    track "$KWIN_PID"
    wait_until "$(scaled 20)" test -S "$KWIN_DIR/runtime/wayland-1" ||
        { echo "kwin did not start: $(tail -n 5 "$KWIN_DIR/kwin.log")" >&2; return 1; }
    export WAYLAND_DISPLAY=$KWIN_DIR/runtime/wayland-1 XDG_RUNTIME_DIR=$DISPLAY_TMP/client
    unset DISPLAY
}

# start_kwin_input PROGRAM: a fake input device on the KWin of start_kwin,
# kept by PROGRAM (sealume-fakeinput, see tests/support/fakeinput.cpp) for
# give_input; its messages go to $KWIN_DIR/input.log. The seat has a
# pointer from the first move on.
start_kwin_input() {
    start_input "$KWIN_DIR/input.log" "$1" && give_input move 1 1
}
