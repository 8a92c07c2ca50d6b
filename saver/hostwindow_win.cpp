#include "saver/hostwindow.h"

#include <windows.h>

namespace HostWindow {

static HWND toWindow(Handle handle)
{
    return reinterpret_cast<HWND>(handle);
}

void adopt(Handle child, Handle host)
{
    // SetParent with no valid parent would make the child a top-level window
    // of the desktop instead.
    if (!isAlive(host))
        return;
    SetParent(toWindow(child), toWindow(host));
}

bool hostSize(Handle host, int *width, int *height)
{
    RECT rect;
    if (!GetClientRect(toWindow(host), &rect))
        return false;
    // A client rectangle always starts at (0, 0).
    *width = rect.right;
    *height = rect.bottom;
    return true;
}

bool isAlive(Handle host)
{
    return IsWindow(toWindow(host)) != FALSE;
}

} // namespace HostWindow
