#pragma once

// What the window systems of a Linux desktop offer, asked before Qt starts
// so that the program can choose among them. One source per window system:
// displayprobe_x11.cpp and displayprobe_wayland.cpp.

// Whether the X server that display names ($DISPLAY when null) takes a
// client.
bool x11Reachable(const char *display);

struct WaylandOffer
{
    // A compositor named by $WAYLAND_DISPLAY answers.
    bool reachable = false;
    // It offers layer surfaces (wlr-layer-shell): sway, Hyprland, river,
    // labwc and KWin do, GNOME's Mutter does not. Meaningless where the
    // compositor is not reachable.
    bool layerShell = false;
};

// What the compositor that $WAYLAND_DISPLAY names offers; nothing when the
// variable is unset or empty, as a desktop without Wayland leaves it.
WaylandOffer waylandOffer();
