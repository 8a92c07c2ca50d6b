/*
 * Turns D-Bus signals from the session bus into the idle() and lost() signals of IdleSource. One
 * watch is held at a time: watch() stores its id, and onWatchFired() checks incoming signals
 * against it. The monitor's name leaving and the bus ending both run into end().
 */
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
    : IdleSource(parent)
    , bus(bus)
{
    auto *owner = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(owner, &QDBusServiceWatcher::serviceUnregistered, this, &IdleMonitor::onMonitorLeft);
    // A bus that dies at once says nothing of the names on it: libdbus
    // reports its own end as this local signal.
    this->bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                      QStringLiteral("Disconnected"), this, SLOT(onBusEnded()));
    // Listening first: a watch may fire as soon as it exists.
    this->bus.connect(service, path, interface, QStringLiteral("WatchFired"), this, SLOT(onWatchFired(uint)));
}

bool IdleMonitor::watch(quint64 intervalMs, QString *error)
{
    // Zero stands for no watch. It is cleared before the new request, so if AddIdleWatch fails, a
    // late signal for the old id no longer counts.
    if (idleWatch) {
        QDBusMessage remove = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("RemoveWatch"));
        remove << idleWatch;
        bus.call(remove);
        idleWatch = 0;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("AddIdleWatch"));
    // Sent as a quint64, which Qt marshals as D-Bus type t; the call's signature follows from it.
    call << QVariant::fromValue(intervalMs);
    const QDBusReply<uint> reply = bus.call(call);
    if (!reply.isValid()) {
        *error = QStringLiteral("GNOME's idle monitor does not answer: ") + reply.error().message();
        return false;
    }
    idleWatch = reply.value();
    return true;
}

void IdleMonitor::onWatchFired(uint id)
{
    if (idleWatch && id == idleWatch)
        emit idle();
}

void IdleMonitor::onMonitorLeft()
{
    // The name can also vanish because the connection itself went, so its state picks the text.
    end(bus.isConnected() ? QStringLiteral("GNOME's idle monitor left the session bus")
                          : QStringLiteral("the session bus went away"));
}

void IdleMonitor::onBusEnded()
{
    end(QStringLiteral("the session bus went away"));
}

void IdleMonitor::end(const QString &what)
{
    // Both routes may report the same end; the first one's text is sent, later ones are dropped.
    if (ended)
        return;
    ended = true;
    emit lost(what);
}
