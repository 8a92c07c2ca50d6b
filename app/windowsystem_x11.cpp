#include "app/windowsystem.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

bool windowSystemReachable(int argc, char **argv)
{
    // Another Qt platform (offscreen, wayland, ...) handles its own start.
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0)
        return true;

    const char *display = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0)
            display = argv[i + 1];
    }

    xcb_connection_t *connection = xcb_connect(display, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}
