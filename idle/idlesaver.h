#pragma once

#include <QObject>
#include <QString>

class IdleSource;
class LockTime;
class LockWatch;
class SaverRun;

// What a desktop's user is told where the sea would never show.
struct LockWords
{
    QString what;  // "GNOME blanks the screen"
    QString where; // "Settings, Power, Screen Blank": where its time is set
};

// Starts the saver each time the desktop has been idle long enough, before
// the desktop's own blank or lock, and ends it once the lock comes. The
// idle time follows the desktop's lock time as the user changes it, unless
// a fixed one was given.
class IdleSaver : public QObject
{
    Q_OBJECT

public:
    IdleSaver(IdleSource *idle, LockTime *lock, LockWatch *lockWatch, SaverRun *saver, const LockWords &words,
              QObject *parent = nullptr);

    // When the sea starts by default, for a desktop that blanks or locks
    // after lockMs of idle time (0: never).
    static quint64 defaultStart(quint64 lockMs);

    // Watches for afterMs of idle time, or for defaultStart() where
    // afterMs is 0. False, with the reason in error, where the desktop's
    // idle source does not answer.
    bool start(quint64 afterMs, QString *error);

private:
    void follow();
    bool rewatch(QString *error);
    void onIdle();

    IdleSource *idle;
    LockTime *lock;
    LockWatch *lockWatch;
    SaverRun *saver;
    LockWords words;
    quint64 fixedMs = 0;
    quint64 watchedMs = 0;
};
