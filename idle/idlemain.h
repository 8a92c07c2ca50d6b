#pragma once

#include "idle/idlesaver.h"

#include <QDBusConnection>
#include <QString>

#include <functional>

class IdleSource;
class LockTime;

// One desktop's watcher: its names, and how it reaches the desktop.
struct IdleDesktop
{
    QString desktop;     // "GNOME", in --help
    QString lockService; // the screen locker's name on the session bus
    LockWords words;
    // Each makes its part, or returns null with the reason in error.
    std::function<LockTime *(QString *error)> lockTime;
    std::function<IdleSource *(const QDBusConnection &bus, QString *error)> idleSource;
};

// The whole program: the command line, the saver beside it or on PATH, the
// session bus, then the desktop's parts, and the event loop. Returns the
// exit code: 2 for a bad command line, 1 where the desktop cannot be reached
// or its session ends, 0 on SIGTERM.
int runIdleSaver(int argc, char **argv, const IdleDesktop &desktop);
