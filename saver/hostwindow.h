#pragma once

#include "saver/nativewindow.h"

// The window-system operations that let the preview live inside a window of
// another program. One implementation per window system, chosen by the build;
// the interface stays free of toolkit types so each one compiles on its own.
namespace HostWindow {

// Makes child a child window of host, placed relative to host's client area
// and clipped to it. Does nothing when host is not an existing window.
void adopt(NativeWindow child, NativeWindow host);

// Reads the size of host's client area in pixels; false when it cannot be read.
bool hostSize(NativeWindow host, int *width, int *height);

// True exactly while host names an existing window.
bool isAlive(NativeWindow host);

} // namespace HostWindow
