#!/usr/bin/env python3
"""A stand-in for logind on a bus of a test's own, as a system bus.

Owns org.freedesktop.login1 and serves what an idle daemon asks of its
Manager: inhibitor locks (each the read end of a pipe, held until the
caller closes it), no session, no blocking inhibitor. Says "ready" once it
owns the name; then, for each line "sleep" it reads, says the machine is
about to sleep (PrepareForSleep(true)) and answers "ok". Every call it
takes is written to standard error.

usage: logind.py BUS_ADDRESS
"""
import os
import sys

from gi.repository import Gio, GLib

MANAGER = "org.freedesktop.login1.Manager"
INTERFACE = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.freedesktop.login1.Manager">
  <method name="Inhibit">
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="h" direction="out"/>
  </method>
  <method name="GetSession"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  <method name="GetSessionByPID"><arg type="u" direction="in"/><arg type="o" direction="out"/></method>
  <property name="BlockInhibited" type="s" access="read"/>
  <signal name="PrepareForSleep"><arg type="b"/></signal>
</interface></node>""").interfaces[0]


def call(connection, sender, path, interface, method, parameters, invocation):
    print("call %s%s from %s" % (method, parameters, sender), file=sys.stderr, flush=True)
    if method == "Inhibit":
        reader, writer = os.pipe()
        # The lock lasts while the caller holds its end; the other end is
        # kept, so that the caller's end never reads end-of-file.
        held.append(writer)
        fds = Gio.UnixFDList.new()
        fds.append(reader)
        os.close(reader)
        invocation.return_value_with_unix_fd_list(GLib.Variant("(h)", (0,)), fds)
    else:
        invocation.return_dbus_error("org.freedesktop.login1.NoSuchSession", "no session here")


def property_of(connection, sender, path, interface, name):
    return GLib.Variant("s", "")


def line_read(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    if line.strip() == "sleep":
        bus.emit_signal(None, "/org/freedesktop/login1", MANAGER, "PrepareForSleep", GLib.Variant("(b)", (True,)))
        bus.flush_sync(None)
        print("ok", flush=True)
    else:
        print("unknown request: " + line.strip(), flush=True)
    return True


held = []
loop = GLib.MainLoop()
bus = Gio.DBusConnection.new_for_address_sync(
    sys.argv[1], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
bus.register_object("/org/freedesktop/login1", INTERFACE, call, property_of, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.login1", Gio.BusNameOwnerFlags.NONE,
                               lambda *_: print("ready", flush=True), lambda *_: loop.quit())
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, line_read)
loop.run()
