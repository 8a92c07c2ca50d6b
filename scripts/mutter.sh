# GNOME's compositor for the tests and the benchmarks: Mutter, headless and
# Wayland only, on a session bus of its own as a GNOME session has, and
# input through its remote-desktop interface on that bus. Source it after
# scripts/display.sh; it only defines functions.

# start_mutter SIZE...: starts Mutter as this user with one virtual monitor
# of each SIZE (WxH), named Meta-0 and on, and returns once its idle
# monitor answers. Exports DBUS_SESSION_BUS_ADDRESS (its bus), WAYLAND_DISPLAY
# (a path) and, for this shell's clients, an XDG_RUNTIME_DIR of their own;
# unsets DISPLAY. Sets MUTTER_PID, SESSION_BUS_PID (the bus's daemon) and
# MUTTER_DIR (its log: $MUTTER_DIR/mutter.log).
start_mutter() {
    local monitors=() size
    for size; do monitors+=(--virtual-monitor "$size"); done
    display_tmp
    MUTTER_DIR=$DISPLAY_TMP/mutter
    mkdir -p "$MUTTER_DIR/home" "$DISPLAY_TMP/client"
    mkdir -p -m 700 "$MUTTER_DIR/runtime"
    chmod 700 "$DISPLAY_TMP/client"
    XDG_RUNTIME_DIR=$MUTTER_DIR/runtime start_session_bus
    # A home of its own: Mutter keeps the monitors' layout there.
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$MUTTER_DIR/home" XDG_RUNTIME_DIR="$MUTTER_DIR/runtime" \
        mutter --headless --wayland --no-x11 --wayland-display=wayland-1 "${monitors[@]}" >"$MUTTER_DIR/mutter.log" 2>&1 &
    MUTTER_PID=$!
    track "$MUTTER_PID"
    mutter_answers() {
        [ -S "$MUTTER_DIR/runtime/wayland-1" ] &&
            gdbus call --session --dest org.gnome.Mutter.IdleMonitor --object-path /org/gnome/Mutter/IdleMonitor/Core \
                --method org.gnome.Mutter.IdleMonitor.GetIdletime >/dev/null 2>&1
    }
    wait_until "$(scaled 20)" mutter_answers || { echo "mutter did not start: $(tail -n 5 "$MUTTER_DIR/mutter.log")" >&2; return 1; }
    export WAYLAND_DISPLAY=$MUTTER_DIR/runtime/wayland-1 XDG_RUNTIME_DIR=$DISPLAY_TMP/client
    unset DISPLAY
}

# Mutter ties a remote-desktop session to the bus connection that made it,
# so one process (Debian's python3, which has GLib's bindings: python3-gi)
# holds the session and takes the input lines of start_input: "key CODE"
# (an evdev key code, pressed and released), "move DX DY" (the pointer,
# relative).
MUTTER_INPUT_PY='
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
def call(path, interface, method, args=None):
    return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, "org.gnome.Mutter.RemoteDesktop" + interface,
                         method, args, None, Gio.DBusCallFlags.NONE, 5000, None)
session = call("/org/gnome/Mutter/RemoteDesktop", "", "CreateSession").unpack()[0]
call(session, ".Session", "Start")
print("ready", flush=True)
for line in sys.stdin:
    word = line.split()
    try:
        if word[0] == "key":
            for pressed in (True, False):
                call(session, ".Session", "NotifyKeyboardKeycode", GLib.Variant("(ub)", (int(word[1]), pressed)))
        elif word[0] == "move":
            call(session, ".Session", "NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(word[1]), float(word[2]))))
        else:
            raise ValueError("no such input: " + line.strip())
        print("ok", flush=True)
    except (GLib.Error, ValueError) as error:
        print("error: " + str(error), flush=True)
'

# start_mutter_input: a remote-desktop session on the Mutter of
# start_mutter, for give_input; its messages go to $MUTTER_DIR/input.log.
start_mutter_input() {
    start_input "$MUTTER_DIR/input.log" /usr/bin/python3 -c "$MUTTER_INPUT_PY" || return 1
    # The seat gets its keyboard with the first key: a key sent before
    # would reach no program. Shift, which types nothing.
    give_input key 42 && give_input move 1 1
}
