#include "app/windowsystem.h"

// The desktop is always there for a program that the Windows host starts.
bool windowSystemReachable(int, char **)
{
    return true;
}

void deliverEveryPointerMotion()
{
    // Qt's Windows platform hands on every WM_MOUSEMOVE it is given and does
    // not merge them itself. The system, though, keeps only the latest
    // pointer position while the program is busy, so a slow frame still
    // turns several moves into one message.
}
