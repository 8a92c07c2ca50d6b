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
    local address pid
    display_tmp
    KWIN_DIR=$DISPLAY_TMP/kwin
    mkdir -p "$KWIN_DIR/home" "$DISPLAY_TMP/client"
    mkdir -p -m 700 "$KWIN_DIR/runtime"
    chmod 700 "$DISPLAY_TMP/client"
    cp /usr/bin/kwin_wayland "$KWIN_DIR/kwin_wayland"
    { read -r address && read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        { echo "dbus-daemon did not start a session bus" >&2; return 1; }
    track "$pid"
    export DBUS_SESSION_BUS_ADDRESS=$address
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
# kept by PROGRAM (sealume-fakeinput) for kwin_input; its messages go to
# $KWIN_DIR/input.log. The seat has a pointer from the first move on.
start_kwin_input() {
    local reply=""
    coproc KWIN_INPUT { exec "$1" 2>"$KWIN_DIR/input.log"; }
    track "$KWIN_INPUT_PID"
    read -r -t "$(scaled 10)" reply <&"${KWIN_INPUT[0]}" || true
    [ "$reply" = ready ] || { echo "kwin took no fake input device: $reply $(cat "$KWIN_DIR/input.log")" >&2; return 1; }
    kwin_input move 1 1
}

# kwin_input LINE: gives KWin that input (see tests/support/fakeinput.cpp)
# and returns once it has taken it.
kwin_input() {
    local reply=""
    echo "$*" >&"${KWIN_INPUT[1]}"
    read -r -t "$(scaled 10)" reply <&"${KWIN_INPUT[0]}" || true
    [ "$reply" = ok ] || { echo "kwin did not take the input '$*': $reply" >&2; return 1; }
}
