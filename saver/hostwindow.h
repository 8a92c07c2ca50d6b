#pragma once

#include <cstdint>

// The window-system operations that let the preview live inside a window of
// another program. One implementation per window system, chosen by the build;
// the interface stays free of toolkit types so each one compiles on its own.
namespace HostWindow {

// A native window: an HWND on Windows, an X window id on X11.
using Handle = std::uintptr_t;

// Makes child a child window of host, placed relative to host's client area
// and clipped to it. Does nothing when host is not an existing window.
void adopt(Handle child, Handle host);

// Reads the size of host's client area in pixels; false when it cannot be read.
bool hostSize(Handle host, int *width, int *height);

// True exactly while host names an existing window.
bool isAlive(Handle host);

} // namespace HostWindow
