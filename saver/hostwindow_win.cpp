#include "saver/hostwindow.h"
#include "saver/nativewindow_win.h"

namespace HostWindow {

void adopt(NativeWindow child, NativeWindow host)
{
    // SetParent with no valid parent would make the child a top-level window
    // of the desktop instead.
    if (!isAlive(host))
        return;
    SetParent(toWindow(child), toWindow(host));
}

bool hostSize(NativeWindow host, int *width, int *height)
{
    RECT rect;
    if (!GetClientRect(toWindow(host), &rect))
        return false;
    // A client rectangle always starts at (0, 0).
    *width = rect.right;
    *height = rect.bottom;
    return true;
}

bool isAlive(NativeWindow host)
{
    return IsWindow(toWindow(host)) != FALSE;
}

} // namespace HostWindow
