#include "saver/hostwindow.h"

#include "saver/x11connection.h"

#include <QGuiApplication>
#include <QScopedPointer>
#include <QWindow>

#include <xcb/xcb.h>

namespace HostWindow {

// Replies and errors from xcb are malloc'ed.
template <typename T>
using XcbPointer = QScopedPointer<T, QScopedPointerPodDeleter>;

// X names windows with 32-bit ids; a wider handle names none (nativewindow.h).
static bool isWindowId(NativeWindow handle)
{
    return handle != XCB_NONE && handle <= largestNativeWindow;
}

// A host is another program's window. The ids of a program that has ended
// are handed to the next one to connect, so a stale handle may well name one
// of this process's own windows; embedding into that would keep the preview
// running, out of sight, for as long as the program itself.
static bool isOtherClientsId(xcb_connection_t *connection, NativeWindow handle)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return (handle & ~NativeWindow(setup->resource_id_mask)) != setup->resource_id_base;
}

// The window of this process whose native window is handle, if any.
static QWindow *ownWindow(NativeWindow handle)
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        // winId() would create a native window for a window that has none.
        if (window->handle() && window->winId() == WId(handle))
            return window;
    }
    return nullptr;
}

void adopt(NativeWindow child, NativeWindow host)
{
    // Reparenting into a window that is gone would only put an error on the
    // toolkit's event queue, which prints it.
    if (!isAlive(host))
        return;
    QWindow *childWindow = ownWindow(child);
    if (!childWindow)
        return;

    // Through a foreign window the toolkit knows that the child is embedded:
    // it reparents it on the server, positions it relative to the host and
    // maps it as a plain child window, without window-manager hints.
    QWindow *hostWindow = QWindow::fromWinId(WId(host));
    childWindow->setParent(hostWindow);
    // setParent() also made the host's proxy the QObject parent of the
    // child. Turn that round so that the proxy, which exists only for this
    // child, is deleted with it instead of outliving the view.
    childWindow->QObject::setParent(nullptr);
    hostWindow->QObject::setParent(childWindow);
}

bool hostSize(NativeWindow host, int *width, int *height)
{
    // A foreign QWindow does not know its geometry; the server does.
    xcb_connection_t *connection = x11Connection();
    if (!connection || !isAlive(host))
        return false;
    xcb_generic_error_t *error = nullptr;
    const XcbPointer<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, xcb_window_t(host)), &error));
    const XcbPointer<xcb_generic_error_t> errorOwner(error);
    if (!geometry)
        return false;
    *width = geometry->width;
    *height = geometry->height;
    return true;
}

bool isAlive(NativeWindow host)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !isWindowId(host) || !isOtherClientsId(connection, host))
        return false;
    // A request with a reply hands its error to the caller rather than to
    // the event queue, so asking about a window that is gone stays silent.
    // GetWindowAttributes fails for anything that is not a window, pixmaps
    // included.
    xcb_generic_error_t *error = nullptr;
    const XcbPointer<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(host)), &error));
    const XcbPointer<xcb_generic_error_t> errorOwner(error);
    return !attributes.isNull();
}

} // namespace HostWindow
