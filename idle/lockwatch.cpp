#include "idle/lockwatch.h"

#include <QDBusMessage>
#include <QDBusPendingReply>

LockWatch::LockWatch(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent)
{
    // The service's interface has its name. Any object path: Plasma's
    // locker sends the signal from /ScreenSaver and /org/freedesktop/ScreenSaver,
    // GNOME's from /org/gnome/ScreenSaver. The bus connection resolves the
    // name to its owner, and follows it when the locker starts later.
    QDBusConnection(bus).connect(service, QString(), service, QStringLiteral("ActiveChanged"), this,
                                 SLOT(onActiveChanged(bool)));
    // Asked at the path the name spells, which both lockers serve; without
    // waiting, as a bus that does not answer must not stop the watcher; and
    // a locker that is not running is not started for it. The reply comes
    // in order with the locker's signals, so the later one holds.
    QDBusMessage ask = QDBusMessage::createMethodCall(service, QStringLiteral("/") + QString(service).replace('.', '/'),
                                                      service, QStringLiteral("GetActive"));
    ask.setAutoStartService(false);
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &LockWatch::onAsked);
}

void LockWatch::onAsked(QDBusPendingCallWatcher *call)
{
    const QDBusPendingReply<bool> reply = *call;
    // No locker yet, or one that does not say: no lock is known.
    if (reply.isValid())
        onActiveChanged(reply.value());
    call->deleteLater();
}

void LockWatch::onActiveChanged(bool on)
{
    const bool was = active;
    active = on;
    if (on && !was)
        emit activated();
}
