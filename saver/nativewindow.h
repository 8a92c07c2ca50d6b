#pragma once

#include <cstdint>

class QString;

// A native window: an HWND on Windows, an X window id on X11.
using NativeWindow = std::uintptr_t;

// Window handles are 32-bit values on every system the program runs on, so a
// wider number names no window, rather than the one its low 32 bits happen to
// match.
constexpr NativeWindow largestNativeWindow = 0xFFFFFFFFu;

// The window a handle text from the command line names: a decimal number;
// 0, which names no window, for anything else, a negative or too large
// number included.
NativeWindow nativeWindowFromText(const QString &text);
