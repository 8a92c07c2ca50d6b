#include "app/windowsystem.h"

#include <QCoreApplication>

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

void deliverEveryPointerMotion()
{
    // The xcb platform merges motion events that wait in its queue into the
    // last one, and it turns that on while the application object is being
    // built; turning it off before then would have no effect.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

// XScreenSaver starts the settings with no window to open them over.
bool openOverOwner(NativeWindow, NativeWindow)
{
    return false;
}

void releaseOwner(NativeWindow)
{
}
