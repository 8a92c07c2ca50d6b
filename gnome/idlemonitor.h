#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// GNOME's idle monitor, as Mutter offers it on the session bus: the one
// place that speaks its interface. Mutter keeps an idle watch for as long as
// its client is on the bus and fires it each time the idle time reaches the
// interval again, after input has reset it.
class IdleMonitor : public QObject
{
    Q_OBJECT

public:
    explicit IdleMonitor(const QDBusConnection &bus, QObject *parent = nullptr);

    // Asks for idle() after each interval without input; false, with the
    // reason in error, where the monitor does not answer.
    bool watch(quint64 intervalMs, QString *error);

signals:
    void idle();
    // The monitor left the bus, or the bus itself went: the session ended.
    // Emitted once, however many of the two are heard.
    void lost();

private slots:
    void onWatchFired(uint id);
    void onSessionEnded();

private:
    QDBusConnection bus;
    uint idleWatch = 0;
    bool ended = false;
};
