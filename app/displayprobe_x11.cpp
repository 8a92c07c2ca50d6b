/*
 * Opens a throwaway connection; xcb returns an object even on failure, so both outcomes disconnect
 * it.
 */
#include "app/displayprobe.h"

#include <xcb/xcb.h>

bool x11Reachable(const char *display)
{
    xcb_connection_t *connection = xcb_connect(display, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}
