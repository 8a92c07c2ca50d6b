#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <functional>

// Runs `act` (if any) inside the application's event loop, the way main()
// runs it, and says whether something ended that loop through
// QCoreApplication::quit() before the grace period ran out. (Only the
// application's own exec() clears a previous quit.)
inline bool quits(const std::function<void()> &act, int graceMilliseconds = 400)
{
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&act] {
        if (act)
            act();
    });
    QTimer grace;
    grace.setSingleShot(true);
    QObject::connect(&grace, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    start.start(0);
    grace.start(graceMilliseconds);
    return QCoreApplication::exec() == 0;
}
