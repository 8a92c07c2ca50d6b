#pragma once

#include "idle/idlesource.h"

#include <QDBusConnection>

// GNOME's idle monitor, as Mutter offers it on the session bus: the one
// place that speaks its interface. Mutter keeps an idle watch for as long as
// its client is on the bus and fires it each time the idle time reaches the
// interval again, after input has reset it.
class IdleMonitor : public IdleSource
{
    Q_OBJECT

public:
    explicit IdleMonitor(const QDBusConnection &bus, QObject *parent = nullptr);

    bool watch(quint64 intervalMs, QString *error) override;

private slots:
    void onWatchFired(uint id);
    void onMonitorLeft();
    void onBusEnded();

private:
    void end(const QString &what);

    QDBusConnection bus;
    uint idleWatch = 0;
    bool ended = false;
};
