#pragma once

#include "idle/locktime.h"

#include <QString>
#include <QStringList>

class QFileSystemWatcher;

// Plasma's lock time (System Settings, Screen Locking, "Lock screen
// automatically"): kscreenlocker's Autolock and Timeout, in minutes, in the
// group Daemon of kscreenlockerrc, looked up as KDE's configuration does,
// the user's file first, then the system's. Where no file sets them,
// kscreenlocker's own defaults hold: locking on, after 5 minutes. Followed as
// the files change.
class PlasmaLockTime : public LockTime
{
    Q_OBJECT

public:
    explicit PlasmaLockTime(QObject *parent = nullptr);

    quint64 milliseconds() const override { return current; }

private:
    quint64 read() const;
    void reread();

    QStringList files;
    QFileSystemWatcher *watcher;
    quint64 current;
};
