#pragma once

#include <QObject>
#include <QString>

// What tells a watcher that the desktop has been idle: GNOME's idle monitor
// on the session bus (gnome/idlemonitor.h), a Wayland compositor's idle
// notifier (plasma/idlenotifier.h).
class IdleSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks for idle() each time the desktop has had no input for
    // intervalMs; a new call replaces the watch before. False, with the
    // reason in error, where the desktop does not answer.
    virtual bool watch(quint64 intervalMs, QString *error) = 0;

signals:
    void idle();
    // The desktop's session ended: its bus or its compositor went. Emitted
    // once, with what went.
    void lost(const QString &what);
};
