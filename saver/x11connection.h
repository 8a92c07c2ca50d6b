#pragma once

#include <QGuiApplication>
#include <QtGlobal>
#if QT_VERSION_MAJOR < 6
#include <QX11Info>
#endif

struct xcb_connection_t;

// The application's connection to its X server, or null where it runs on
// another window system. Qt 6 hands it out through its native interface,
// Qt 5 through QX11Info.
inline xcb_connection_t *x11Connection()
{
#if QT_VERSION_MAJOR >= 6
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
#else
    return QX11Info::connection();
#endif
}
