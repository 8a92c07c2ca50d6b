#pragma once

#include <QObject>

// After how long without input the desktop itself blanks or locks the
// screen, as its user set it: GNOME's Screen Blank (gnome/blanktime.h),
// Plasma's Screen Locking (plasma/plasmalocktime.h).
class LockTime : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Milliseconds of idle time; 0 where the desktop never blanks or locks.
    virtual quint64 milliseconds() const = 0;

signals:
    // The user set another time.
    void changed();
};
