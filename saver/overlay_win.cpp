#include "saver/overlay.h"

// A full-screen window on Windows lies above the task bar already.
void placeOnOverlay(QWidget &, QScreen *)
{
}

void prepareOverlay()
{
}
