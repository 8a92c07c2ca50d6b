# A Wayland desktop for the tests and the benchmarks: sway, headless. Source
# it after scripts/display.sh; it only defines functions.

# start_sway [--xwayland] OUTPUT...: starts sway, headless and run by nobody
# (sway refuses root), with one output for each OUTPUT (WxH+X+Y), named
# HEADLESS-1 and on, and a bar docked along the top of each, as a desktop
# has; with --xwayland its XWayland too. wayvnc, on a socket of its own and
# with no network, gives the seat the pointer and keyboard through which
# `swaymsg seat` and wtype reach programs. Exports WAYLAND_DISPLAY (a path,
# which clients of any user find), SWAYSOCK and, for this shell's clients, an
# XDG_RUNTIME_DIR of their own; DISPLAY is XWayland's, or unset. Sets
# SWAY_PID and SWAY_DIR, sway's folder (its log: $SWAY_DIR/sway.log).
start_sway() {
    local xwayland=disable i width height x y
    [ "${1:-}" = --xwayland ] && { xwayland=force; shift; }
    display_tmp
    chmod 711 "$DISPLAY_TMP"
    SWAY_DIR=$DISPLAY_TMP/sway
    mkdir -p "$SWAY_DIR/home" "$SWAY_DIR/runtime" "$DISPLAY_TMP/client"
    chmod 700 "$SWAY_DIR/runtime" "$DISPLAY_TMP/client"
    chown nobody "$SWAY_DIR/home" "$SWAY_DIR/runtime"
    for ((i = 1; i <= $#; i++)); do
        IFS=x+ read -r width height x y <<<"${!i}"
        echo "output HEADLESS-$i mode ${width}x${height} position $x $y"
    done >"$SWAY_DIR/config"
    printf 'xwayland %s\nbar {\n    mode dock\n    position top\n}\n' "$xwayland" >>"$SWAY_DIR/config"
    # A sway started before in this shell must not name this one's sockets.
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        env -u SWAYSOCK -u WAYLAND_DISPLAY -u DISPLAY HOME="$SWAY_DIR/home" XDG_RUNTIME_DIR="$SWAY_DIR/runtime" PATH=/usr/bin:/bin \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=$# WLR_RENDERER=pixman \
        sway -c "$SWAY_DIR/config" >"$SWAY_DIR/sway.log" 2>&1 &
    track $!
    sway_answers() { compgen -G "$SWAY_DIR/runtime/sway-ipc.*.sock" >/dev/null && [ -S "$SWAY_DIR/runtime/wayland-1" ]; }
    wait_until "$(scaled 20)" sway_answers || { echo "sway did not start: $(tail -n 5 "$SWAY_DIR/sway.log")" >&2; return 1; }
    export WAYLAND_DISPLAY=$SWAY_DIR/runtime/wayland-1
    SWAYSOCK=$(compgen -G "$SWAY_DIR/runtime/sway-ipc.*.sock")
    export SWAYSOCK
    # The process id in the socket's name is sway's own.
    SWAY_PID=${SWAYSOCK%.sock}
    SWAY_PID=${SWAY_PID##*.}
    track "$SWAY_PID"
    export XDG_RUNTIME_DIR=$DISPLAY_TMP/client
    unset DISPLAY
    if [ "$xwayland" = force ]; then
        # The display sway hands its programs, opened to root's clients too
        # (XWayland takes only its own user's).
        swaymsg -q exec "echo \$DISPLAY >$SWAY_DIR/home/display"
        swaymsg -q exec "xhost +si:localuser:root"
        wait_until "$(scaled 10)" test -s "$SWAY_DIR/home/display" || { echo "sway names no XWayland display" >&2; return 1; }
        DISPLAY=$(cat "$SWAY_DIR/home/display")
        export DISPLAY
        wait_until "$(scaled 20)" xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || { echo "XWayland ($DISPLAY) does not answer" >&2; return 1; }
    fi
    wayvnc --unix-socket "$DISPLAY_TMP/wayvnc.sock" >"$DISPLAY_TMP/wayvnc.log" 2>&1 &
    track $!
    seat_has_input() { swaymsg -t get_seats | grep -q '"capabilities": 3'; }
    wait_until "$(scaled 10)" seat_has_input || { echo "wayvnc gave sway's seat no pointer and keyboard: $(cat "$DISPLAY_TMP/wayvnc.log")" >&2; return 1; }
}
