#include "gnome/idlemonitor.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

} // namespace

IdleMonitor::IdleMonitor(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , bus(bus)
{
    auto *owner = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(owner, &QDBusServiceWatcher::serviceUnregistered, this, &IdleMonitor::onSessionEnded);
    // A bus that dies at once says nothing of the names on it: libdbus
    // reports its own end as this local signal.
    this->bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                      QStringLiteral("Disconnected"), this, SLOT(onSessionEnded()));
}

bool IdleMonitor::watch(quint64 intervalMs, QString *error)
{
    // Listening first: a watch may fire as soon as it exists.
    bus.connect(service, path, interface, QStringLiteral("WatchFired"), this, SLOT(onWatchFired(uint)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("AddIdleWatch"));
    call << QVariant::fromValue(intervalMs);
    const QDBusReply<uint> reply = bus.call(call);
    if (!reply.isValid()) {
        *error = reply.error().message();
        return false;
    }
    idleWatch = reply.value();
    return true;
}

void IdleMonitor::onWatchFired(uint id)
{
    if (id == idleWatch)
        emit idle();
}

void IdleMonitor::onSessionEnded()
{
    if (ended)
        return;
    ended = true;
    emit lost();
}
