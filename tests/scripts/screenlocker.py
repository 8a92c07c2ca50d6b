#!/usr/bin/env python3
"""A stand-in for a desktop's screen locker on the session bus.

Owns NAME (org.gnome.ScreenSaver as GNOME Shell does, or
org.freedesktop.ScreenSaver as Plasma's kscreenlocker does) and serves, on
each PATH, that interface's GetActive and its ActiveChanged signal. Says
"ready" once it owns the name; then, for each line "lock" or "unlock" it
reads, sends ActiveChanged(true) or ActiveChanged(false) from every PATH, as
the real lockers do when their lock comes and goes, and answers "ok".

usage: screenlocker.py NAME PATH...
"""
import sys

from gi.repository import Gio, GLib

name = sys.argv[1]
paths = sys.argv[2:]
INTERFACE = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="%s">
  <method name="GetActive"><arg type="b" direction="out"/></method>
  <signal name="ActiveChanged"><arg type="b"/></signal>
</interface></node>""" % name).interfaces[0]
active = False


def call(connection, sender, path, interface, method, parameters, invocation):
    invocation.return_value(GLib.Variant("(b)", (active,)))


def line_read(channel, condition):
    global active
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    word = line.strip()
    if word in ("lock", "unlock"):
        active = word == "lock"
        for path in paths:
            bus.emit_signal(None, path, name, "ActiveChanged", GLib.Variant("(b)", (active,)))
        bus.flush_sync(None)
        print("ok", flush=True)
    else:
        print("unknown request: " + word, flush=True)
    return True


loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
for path in paths:
    bus.register_object(path, INTERFACE, call, None, None)
Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE,
                               lambda *_: print("ready", flush=True), lambda *_: loop.quit())
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, line_read)
loop.run()
