#pragma once

// Whether the window system can be reached at all, asked before the
// application object exists: Qt aborts the process when it cannot open its
// display, which would look like a crash to whoever started the program.
// argv is scanned for Qt's own -display option.
bool windowSystemReachable(int argc, char **argv);

// Call once the application object exists. From then on every pointer motion
// that the window system reports reaches the windows as a mouse-move event of
// its own, also when many queue up while a slow frame is being drawn; a count
// of mouse-move events then counts the user's moves at any frame rate.
void deliverEveryPointerMotion();
