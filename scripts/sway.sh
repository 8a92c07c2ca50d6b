# A Wayland desktop for the tests and the benchmarks: sway, headless, and a
# second sway nested in it whose outputs can really go. Source it after
# scripts/display.sh and scripts/user.sh; it only defines functions.

# launch_sway DIR [NAME=VALUE...]: starts sway as nobody (sway refuses root)
# with DIR/config, DIR/home and DIR/runtime and the variables given, logging
# to DIR/sway.log, and waits until it answers. A sway started before in this
# shell must not name this one's sockets. Sets SWAY_PID and SWAYSOCK (not
# exported) and LAUNCHED_DISPLAY, its Wayland socket.
launch_sway() {
    local dir=$1
    shift
    mkdir -p "$dir/home" "$dir/runtime"
    chmod 700 "$dir/runtime"
    chown nobody "$dir/home" "$dir/runtime"
    as_nobody "$dir/home" "$dir/runtime" env -u SWAYSOCK -u DISPLAY "$@" \
        sway -c "$dir/config" >"$dir/sway.log" 2>&1 &
    track $!
    sway_answers() { compgen -G "$dir/runtime/sway-ipc.*.sock" >/dev/null && [ -S "$dir/runtime/wayland-1" ]; }
    wait_until "$(scaled 20)" sway_answers || { echo "sway did not start: $(tail -n 5 "$dir/sway.log")" >&2; return 1; }
    LAUNCHED_DISPLAY=$dir/runtime/wayland-1
    SWAYSOCK=$(compgen -G "$dir/runtime/sway-ipc.*.sock")
    # The process id in the socket's name is sway's own.
    SWAY_PID=${SWAYSOCK%.sock}
    SWAY_PID=${SWAY_PID##*.}
    track "$SWAY_PID"
}

# A bar docked along the top of each output, as a desktop has.
SWAY_BAR='bar {
    mode dock
    position top
}'

# start_sway [--xwayland] [--config FILE] OUTPUT...: starts sway, headless,
# with one output for each OUTPUT (WxH+X+Y), named HEADLESS-1 and on, and a
# bar on each; with --xwayland its XWayland too; FILE's lines go into its
# configuration (some, such as seat settings, do not hold when given later
# through swaymsg: a seat reconfigured so loses wayvnc's devices). wayvnc, on a socket of its own and with no
# network, gives the seat the pointer and keyboard through which
# `swaymsg seat` and wtype reach programs. Exports WAYLAND_DISPLAY (a path,
# which clients of any user find), SWAYSOCK and, for this shell's clients,
# an XDG_RUNTIME_DIR of their own; DISPLAY is XWayland's, or unset. Sets
# SWAY_PID and SWAY_DIR, sway's folder (its log: $SWAY_DIR/sway.log).
start_sway() {
    local xwayland=disable extra=/dev/null i width height x y
    [ "${1:-}" = --xwayland ] && { xwayland=force; shift; }
    [ "${1:-}" = --config ] && { extra=$2; shift 2; }
    display_tmp
    chmod 711 "$DISPLAY_TMP"
    SWAY_DIR=$DISPLAY_TMP/sway
    mkdir -p "$SWAY_DIR" "$DISPLAY_TMP/client"
    chmod 700 "$DISPLAY_TMP/client"
    for ((i = 1; i <= $#; i++)); do
        IFS=x+ read -r width height x y <<<"${!i}"
        echo "output HEADLESS-$i mode ${width}x${height} position $x $y"
    done >"$SWAY_DIR/config"
    printf 'xwayland %s\n%s\n' "$xwayland" "$SWAY_BAR" >>"$SWAY_DIR/config"
    cat "$extra" >>"$SWAY_DIR/config"
    launch_sway "$SWAY_DIR" -u WAYLAND_DISPLAY WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_HEADLESS_OUTPUTS=$# WLR_RENDERER=pixman || return 1
    export WAYLAND_DISPLAY=$LAUNCHED_DISPLAY SWAYSOCK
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
    # wayvnc 0.9 (Debian 13) makes those devices only while a viewer is
    # connected: this one shakes hands (RFB 3.8, no security, shared) and
    # then reads what it is sent; it presses and releases each key whose
    # keysym (as 0xff1b) is written to $DISPLAY_TMP/wayvnc.keys (vnc_key).
    wait_until "$(scaled 10)" test -S "$DISPLAY_TMP/wayvnc.sock" || { echo "wayvnc made no socket: $(cat "$DISPLAY_TMP/wayvnc.log")" >&2; return 1; }
    mkfifo "$DISPLAY_TMP/wayvnc.keys"
    python3 -c '
import os, socket, struct, sys, threading
viewer = socket.socket(socket.AF_UNIX)
viewer.connect(sys.argv[1])
viewer.recv(12)
viewer.sendall(b"RFB 003.008\n")
viewer.recv(viewer.recv(1)[0])
viewer.sendall(bytes([1]))
viewer.recv(4)
viewer.sendall(bytes([1]))
def keys():
    # Opened for writing too, so that it never reads end-of-file.
    with os.fdopen(os.open(sys.argv[2], os.O_RDWR), "r") as requests:
        for line in requests:
            keysym = int(line, 16)
            viewer.sendall(struct.pack(">BBxxI", 4, 1, keysym) + struct.pack(">BBxxI", 4, 0, keysym))
threading.Thread(target=keys, daemon=True).start()
while viewer.recv(65536):
    pass' "$DISPLAY_TMP/wayvnc.sock" "$DISPLAY_TMP/wayvnc.keys" 2>>"$DISPLAY_TMP/wayvnc.log" &
    track $!
    seat_has_input() { swaymsg -t get_seats | grep -q '"capabilities": 3'; }
    wait_until "$(scaled 10)" seat_has_input || { echo "wayvnc gave sway's seat no pointer and keyboard: $(cat "$DISPLAY_TMP/wayvnc.log")" >&2; return 1; }
}

# start_nested_sway COUNT: inside the sway of start_sway, a second sway with
# COUNT outputs, WL-1 and on, each a window of the first one's, titled
# "wlroots - WL-N" and tiled side by side, with a bar on each. Headless
# outputs of sway 1.7 cannot be switched off (sway answers success and
# changes nothing), but these go when their window is closed, and take the
# size their window is given: a monitor unplugged, and one whose mode
# changes. The seat's input reaches the nested sway through its windows.
# Exports WAYLAND_DISPLAY and SWAYSOCK for the nested sway; sets
# OUTER_SWAYSOCK, NESTED_DIR and SWAY_PID (the nested one's).
start_nested_sway() {
    local count=$1 n
    OUTER_SWAYSOCK=$SWAYSOCK
    NESTED_DIR=$DISPLAY_TMP/nested
    mkdir -p "$NESTED_DIR"
    printf 'xwayland disable\n%s\n' "$SWAY_BAR" >"$NESTED_DIR/config"
    # The outputs come one at a time, each once the one before has taken
    # the size of its window. sway commits all its outputs together, and
    # under wlroots 0.18 (sway 1.10) the configure of one output's window
    # then hands the other output's window a buffer before that window has
    # taken its own first configure; the first sway ends the nested one for
    # that ("xdg_surface has never been configured").
    # The first sway's socket lies in its runtime folder, open to nobody.
    launch_sway "$NESTED_DIR" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" WLR_BACKENDS=wayland \
        WLR_WL_OUTPUTS=1 WLR_RENDERER=pixman || return 1
    export WAYLAND_DISPLAY=$LAUNCHED_DISPLAY SWAYSOCK
    for ((n = 1; n <= count; n++)); do
        [ "$n" = 1 ] || swaymsg -q create_output || return 1
        wait_until "$(scaled 10)" nested_output_settled "WL-$n" || {
            echo "the nested sway's output WL-$n did not take the size of its window: $(tail -n 5 "$NESTED_DIR/sway.log")" >&2
            return 1
        }
    done
}

# nested_output_settled NAME: the nested sway's output NAME is active, at
# the size of its window in the first sway.
nested_output_settled() {
    local window output
    window=$(swaymsg -s "$OUTER_SWAYSOCK" -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == "wlroots - " + sys.argv[1]:
        print("%dx%d" % (node["window_rect"]["width"], node["window_rect"]["height"]))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1") || return 1
    output=$(swaymsg -t get_outputs | python3 -c '
import json, sys
for output in json.load(sys.stdin):
    if output["name"] == sys.argv[1] and output["active"]:
        print("%dx%d" % (output["current_mode"]["width"], output["current_mode"]["height"]))' "$1") || return 1
    [ -n "$window" ] && [ "$window" = "$output" ]
}

# vnc_key KEYSYM...: presses and releases each key (an X keysym, as 0xff1b
# for Escape, 0x61 for a) on the keyboard that wayvnc gives sway's seat, in
# turn. Unlike wtype, which makes a keyboard of its own for each call and
# hands the focused program a keyboard without a keymap first, this is the
# keyboard the seat had all along, as a user's is.
vnc_key() { printf '%s\n' "$@" >"$DISPLAY_TMP/wayvnc.keys"; }
