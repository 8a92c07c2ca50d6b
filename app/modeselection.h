#pragma once

#include "saver/nativewindow.h"

#include <QStringList>

enum class Mode { FullScreen, Preview, Settings };

// What the command line asks for: the mode, and the window it names, 0 when
// it names none: in preview mode the host window (argument 2), in settings
// mode the window that opened the settings (/c:HANDLE, as the Windows Screen
// Saver Settings' Settings... button starts the program).
struct ModeSelection
{
    Mode mode;
    NativeWindow window;
};

// Only the second character of argument 1 counts (so /s, -S and /screen all
// mean full screen); anything unrecognised opens the settings.
// saverWindow is the value of XSCREENSAVER_WINDOW: XScreenSaver and MATE's
// screensaver name the window a hack draws in there, as 0x and hexadecimal
// digits; MATE's passes it in no argument. Preview mode without a window
// argument takes that window.
ModeSelection selectMode(const QStringList &arguments, const QString &saverWindow = QString());
