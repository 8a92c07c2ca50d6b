#pragma once

#include "saver/nativewindow.h"

// Chooses, before the application object exists, the window system that
// serves the mode argv asks for, and readies Qt for it. False when no window
// system can be reached at all: Qt aborts the process when it cannot open its
// display, which would look like a crash to whoever started the program.
// Where one executable serves several window systems (X11 and Wayland), this
// is the one place that picks; a platform the user names (QT_QPA_PLATFORM,
// -platform) is kept.
bool prepareWindowSystem(int argc, char **argv);

// Call once the application object exists. From then on every pointer motion
// that the window system reports reaches the windows as a mouse-move event of
// its own, also when many queue up while a slow frame is being drawn; a count
// of mouse-move events then counts the user's moves at any frame rate.
void deliverEveryPointerMotion();

// Makes dialog, a top-level window of this program that has just been shown,
// a dialog of owner, a window of another program that opened it (the Windows
// Screen Saver Settings' Settings... button passes its own): the dialog moves
// over the owner, centred on it, and stays above it; the owner takes no
// input until the dialog hides. Call it after the show: on every show Qt
// gives a window the owner it knows of, here none. Returns false, changing
// nothing, when owner names no window, and where hosts pass no window
// (XScreenSaver).
bool openOverOwner(NativeWindow dialog, NativeWindow owner);

// Gives the owner of an opened dialog its input back, if the dialog's hiding
// has not already; for the end of the program.
void releaseOwner(NativeWindow owner);
