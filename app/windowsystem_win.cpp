#include "app/windowsystem.h"

// The desktop is always there for a program that the Windows host starts.
bool windowSystemReachable(int, char **)
{
    return true;
}

void deliverEveryPointerMotion()
{
    // Nothing to turn off here: the system itself keeps only the latest
    // pointer position while the program is busy, so a slow frame turns
    // several moves into one WM_MOUSEMOVE. The positions in between are in
    // its record of recent ones (GetMouseMovePointsEx) on Windows itself,
    // but not under Wine, which records only the positions it delivered.
}
