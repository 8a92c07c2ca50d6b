#include "saver/overlay.h"

// Built where no layer-shell-qt for this Qt is found (CMakeLists.txt): no
// window goes on a layer. On Wayland full screen is then an xdg-shell
// full-screen window, as on compositors without layer surfaces (Mutter,
// weston); on X11 nothing changes.
void prepareOverlay()
{
}

void placeOnOverlay(QWidget &, QScreen *)
{
}
