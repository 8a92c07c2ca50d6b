#pragma once

// Whether the window system can be reached at all, asked before the
// application object exists: Qt aborts the process when it cannot open its
// display, which would look like a crash to whoever started the program.
// argv is scanned for Qt's own -display option.
bool windowSystemReachable(int argc, char **argv);
