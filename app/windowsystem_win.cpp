#include "app/windowsystem.h"

// The desktop is always there for a program that the Windows host starts.
bool windowSystemReachable(int, char **)
{
    return true;
}
