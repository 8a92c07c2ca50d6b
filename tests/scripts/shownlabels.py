#!/usr/bin/python3
"""Prints the text of every label and list cell that a running program
(GTK or Qt) shows, one per line with its white space folded, as the desktop's
accessibility layer reads them (AT-SPI): what a screen reader would say is
on the screen.

usage: shownlabels.py PROGRAM [SECONDS]
Waits up to SECONDS (default 20) for PROGRAM to be listed and to show a
label; exit code 1 if it never does. Run it on the program's session bus."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def shown_labels(node):
    try:
        role = node.get_role()
        showing = node.get_state_set().contains(Atspi.StateType.SHOWING)
    except GLib.Error:
        # A widget that went away while the tree was walked.
        return
    if not showing:
        return
    if role == Atspi.Role.LABEL:
        # GTK's labels carry their text as text; Qt's as their name alone.
        if "Text" in node.get_interfaces():
            text = Atspi.Text.get_text(node, 0, -1)
        else:
            text = node.get_name()
        if text.strip():
            yield " ".join(text.split())
    elif role == Atspi.Role.TABLE_CELL:
        # A tree view's cell carries its text as its name.
        name = node.get_name()
        if name.strip():
            yield " ".join(name.split())
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from shown_labels(child)


def main():
    program = sys.argv[1]
    deadline = time.monotonic() + float(sys.argv[2] if len(sys.argv) > 2 else 20)
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(i)
            if application is None or application.get_name() != program:
                continue
            labels = []
            for j in range(application.get_child_count()):
                window = application.get_child_at_index(j)
                if window is not None:
                    labels.extend(shown_labels(window))
            if labels:
                print("\n".join(labels))
                return 0
        time.sleep(0.5)
    print(f"shownlabels: {program} shows no label", file=sys.stderr)
    return 1


sys.exit(main())
