#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QString>

// The desktop's screen locker, as it tells the session bus that its lock
// (or GNOME's blank, which locks with it) came and went: ActiveChanged of
// org.gnome.ScreenSaver on GNOME, of org.freedesktop.ScreenSaver on Plasma.
// Only the service that owns the name is heard. A lock that came before the
// watch began is asked for once, at its start.
class LockWatch : public QObject
{
    Q_OBJECT

public:
    LockWatch(const QDBusConnection &bus, const QString &service, QObject *parent = nullptr);

    bool isActive() const { return active; }

signals:
    void activated();

private slots:
    void onActiveChanged(bool on);
    void onAsked(QDBusPendingCallWatcher *call);

private:
    bool active = false;
};
