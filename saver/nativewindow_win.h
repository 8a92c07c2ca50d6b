/*
 * Turns the integer handle into the HWND that Win32 calls take.
 */
#pragma once

#include "saver/nativewindow.h"

#include <windows.h>

inline HWND toWindow(NativeWindow window)
{
    return reinterpret_cast<HWND>(window);
}
