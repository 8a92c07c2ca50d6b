#include "idle/idlesaver.h"

#include "idle/idlesource.h"
#include "idle/locktime.h"
#include "idle/lockwatch.h"
#include "idle/saverrun.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

namespace {

// Where the desktop never blanks or locks, and the most idle time before
// the sea starts where it blanks late: five minutes, a screensaver's
// classic wait.
constexpr quint64 longestStartMs = 5 * 60 * 1000;

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream << QCoreApplication::applicationName() << ": ";
}

QString seconds(quint64 ms)
{
    return QString::number(ms / 1000.0, 'g', 6) + QStringLiteral(" s");
}

} // namespace

IdleSaver::IdleSaver(IdleSource *idle, LockTime *lock, LockWatch *lockWatch, SaverRun *saver, const LockWords &words,
                     QObject *parent)
    : QObject(parent)
    , idle(idle)
    , lock(lock)
    , lockWatch(lockWatch)
    , saver(saver)
    , words(words)
{
    connect(idle, &IdleSource::idle, this, &IdleSaver::onIdle);
    connect(lock, &LockTime::changed, this, &IdleSaver::follow);
    // The lock shows above the sea, or the blank covers it: once the user
    // unlocks, their desktop shows, not the sea.
    connect(lockWatch, &LockWatch::activated, saver, &SaverRun::stop);
}

// Half the time before the desktop blanks or locks: the sea then shows for
// as long as the desktop waited before it, 2.5 minutes of the 5 that GNOME
// and Plasma wait as they come. It never waits longer than five minutes,
// where the blank comes later still.
quint64 IdleSaver::defaultStart(quint64 lockMs)
{
    return lockMs == 0 ? longestStartMs : std::min(lockMs / 2, longestStartMs);
}

bool IdleSaver::start(quint64 afterMs, QString *error)
{
    fixedMs = afterMs;
    return rewatch(error);
}

void IdleSaver::follow()
{
    QString error;
    if (!rewatch(&error))
        err() << "the idle time cannot follow the new lock time: " << error << Qt::endl;
}

bool IdleSaver::rewatch(QString *error)
{
    const quint64 lockMs = lock->milliseconds();
    const quint64 startMs = fixedMs ? fixedMs : defaultStart(lockMs);
    // One line each time the lock time and the fixed idle time come to
    // leave the sea no time, for the session's log.
    if (fixedMs && lockMs && fixedMs >= lockMs)
        err() << "the sea would never show: " << words.what << " after " << seconds(lockMs) << " of idle time, and --after "
              << fixedMs / 1000 << " would start it no sooner; choose a longer time in " << words.where
              << ", or a shorter --after" << Qt::endl;
    if (startMs == watchedMs)
        return true;
    if (!idle->watch(startMs, error))
        return false;
    watchedMs = startMs;
    return true;
}

void IdleSaver::onIdle()
{
    // Under the lock, a saver would show once the user unlocks.
    if (!lockWatch->isActive())
        saver->start();
}
