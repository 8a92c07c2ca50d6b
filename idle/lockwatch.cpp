#include "idle/lockwatch.h"

LockWatch::LockWatch(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent)
{
    // The service's interface has its name. Any object path: Plasma's
    // locker sends the signal from /ScreenSaver and /org/freedesktop/ScreenSaver,
    // GNOME's from /org/gnome/ScreenSaver. The bus connection resolves the
    // name to its owner, and follows it when the locker starts later.
    QDBusConnection(bus).connect(service, QString(), service, QStringLiteral("ActiveChanged"), this,
                                 SLOT(onActiveChanged(bool)));
}

void LockWatch::onActiveChanged(bool on)
{
    const bool was = active;
    active = on;
    if (on && !was)
        emit activated();
}
