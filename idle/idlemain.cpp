/*
 * Joins the parts an IdleDesktop supplies to a saver and a lock watch, then hands control to Qt's
 * event loop. What the watcher depends on is checked beforehand, step by step, and a failed step
 * prints its reason to stderr and returns. From then on signals do the work: IdleSaver starts and
 * stops the saver, and a lost desktop ends the loop.
 */
#include "idle/idlemain.h"

#include "app/signalquit.h"
#include "idle/idlesource.h"
#include "idle/locktime.h"
#include "idle/lockwatch.h"
#include "idle/saverrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusError>
#include <QDir>
#include <QFileInfo>
#include <QScopedPointer>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The saver: the Sealume.scr installed beside this program, else the first
// on PATH.
QString saverProgram()
{
    const QString name = QStringLiteral("Sealume.scr");
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()), name);
    if (beside.isFile() && beside.isExecutable())
        return beside.filePath();
    // Empty where PATH has none either; the caller tests for that.
    return QStandardPaths::findExecutable(name);
}

QTextStream &err()
{
    // One stream for the whole run; each call writes the program's name first, and the caller's
    // Qt::endl ends the line and flushes it.
    static QTextStream stream(stderr);
    return stream << QCoreApplication::applicationName() << ": ";
}

} // namespace

int runIdleSaver(int argc, char **argv, const IdleDesktop &desktop)
{
    SignalQuit::catchSignals();
    QCoreApplication application(argc, argv);
    const QString name = QCoreApplication::applicationName();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Starts Sealume.scr /s each time the %1 desktop has been idle for a while: by default for half the "
                       "idle time after which %2, at most 5 minutes (5 minutes where it never does), following it as it "
                       "changes. Ends the saver when the desktop's lock comes.")
            .arg(desktop.desktop, desktop.words.what));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption afterOption(QStringLiteral("after"),
        QStringLiteral("A fixed idle time before the saver starts, 1 to 86400, shorter than the one after which %1 (%2).")
            .arg(desktop.words.what, desktop.words.where),
        QStringLiteral("SECONDS"));
    parser.addOption(afterOption);
    // parse() only reports errors, where process() would print its own message and exit; this way
    // a bad command line gets the usage line and code 2.
    bool valid = parser.parse(QCoreApplication::arguments()) && parser.positionalArguments().isEmpty();
    // Handled before the range check and before the desktop is touched, so --help works with
    // --after 0 or without a session bus.
    if (valid && parser.isSet(helpOption)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    // Stays 0 without --after, which IdleSaver::start() takes as a request for the default time;
    // the range check keeps a user's own 0 from meaning that.
    uint seconds = 0;
    if (valid && parser.isSet(afterOption)) {
        bool number = false;
        // The whole text must be a number that fits: "90s", "1.5" or an overflowing value clears
        // the flag.
        seconds = parser.value(afterOption).toUInt(&number);
        valid = number && seconds >= 1 && seconds <= 86400;
    }
    if (!valid) {
        QTextStream(stderr) << "usage: " << name << " [--after SECONDS]  (SECONDS from 1 to 86400)" << Qt::endl;
        return 2;
    }

    const QString program = saverProgram();
    if (program.isEmpty()) {
        err() << "Sealume.scr is neither beside this program nor on PATH" << Qt::endl;
        return 1;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        err() << "no session bus: " << bus.lastError().message() << Qt::endl;
        return 1;
    }
    QString error;
    QScopedPointer<LockTime> lockTime(desktop.lockTime(&error));
    if (!lockTime) {
        err() << error << Qt::endl;
        return 1;
    }
    QScopedPointer<IdleSource> idle(desktop.idleSource(bus, &error));
    if (!idle) {
        err() << error << Qt::endl;
        return 1;
    }
    SaverRun saver(program);
    LockWatch lockWatch(bus, desktop.lockService);
    // Declared after the four parts it points to, so it is destroyed before them.
    IdleSaver idleSaver(idle.data(), lockTime.data(), &lockWatch, &saver, desktop.words);
    // Seconds to milliseconds in 64 bits: --after 90 passes 90000.
    if (!idleSaver.start(seconds * 1000ULL, &error)) {
        err() << error << Qt::endl;
        return 1;
    }
    // The session ends: its bus, or its compositor, goes.
    QObject::connect(idle.data(), &IdleSource::lost, &application, [](const QString &what) {
        err() << what << Qt::endl;
        // Makes exec() return 1, so the locals are still destroyed on the way out.
        QCoreApplication::exit(1);
    });
    SignalQuit signalQuit;
    return application.exec();
}
