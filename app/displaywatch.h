#pragma once

#include <QScopedPointer>

class QThread;

// Ends the process with exit code 1 the moment its connection to the X
// server breaks, whatever its GUI thread is doing then. Qt notices a broken
// connection only when its event loop next runs, and ends the process from
// there; a GUI thread held up elsewhere never gets there. A window's first
// show, for one, waits for the session bus (Qt's accessibility asks it),
// and a bus that dbus-launch started on the X server ends with that server,
// at times leaving the wait unanswered for good.
//
// Make it once the application object exists, and let it go before that
// object does: closing the connection at the end is no broken connection.
// One source per window system: displaywatch_x11.cpp watches the X
// connection, and does nothing where Qt runs on Wayland; displaywatch_win.cpp
// does nothing, as a Windows program has no connection to lose.
class DisplayWatch
{
public:
    DisplayWatch();
    ~DisplayWatch();

private:
    Q_DISABLE_COPY(DisplayWatch)

    QScopedPointer<QThread> watcher;
    // Closing it wakes the watcher to stop.
    int stopWriter = -1;
};
