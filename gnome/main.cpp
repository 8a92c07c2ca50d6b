// sealume-gnome-idle: starts the full-screen saver each time a GNOME
// desktop has been idle for a while. Mutter offers Wayland clients no idle
// protocol, so no idle daemon can run there; its idle monitor on the
// session bus is GNOME's own signal.

#include "app/signalquit.h"
#include "gnome/idlemonitor.h"
#include "gnome/saverrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDir>
#include <QFileInfo>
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
    return QStandardPaths::findExecutable(name);
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream << "sealume-gnome-idle: ";
}

} // namespace

int main(int argc, char **argv)
{
    SignalQuit::catchSignals();
    QCoreApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Starts Sealume.scr /s each time the GNOME desktop has been idle for SECONDS."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption afterOption(QStringLiteral("after"),
        QStringLiteral("Idle time before the saver starts, 1 to 86400 (default 300)."), QStringLiteral("SECONDS"), QStringLiteral("300"));
    parser.addOption(afterOption);
    bool valid = parser.parse(QCoreApplication::arguments()) && parser.positionalArguments().isEmpty();
    if (valid && parser.isSet(helpOption)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    bool number = false;
    const uint seconds = parser.value(afterOption).toUInt(&number);
    valid = valid && number && seconds >= 1 && seconds <= 86400;
    if (!valid) {
        QTextStream(stderr) << "usage: sealume-gnome-idle [--after SECONDS]  (SECONDS from 1 to 86400)" << Qt::endl;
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
    SaverRun saver(program);
    IdleMonitor monitor(bus);
    QString error;
    if (!monitor.watch(seconds * 1000ULL, &error)) {
        err() << "GNOME's idle monitor does not answer: " << error << Qt::endl;
        return 1;
    }
    QObject::connect(&monitor, &IdleMonitor::idle, &saver, &SaverRun::start);
    // The session ends: its bus, or its compositor, goes.
    QObject::connect(&monitor, &IdleMonitor::lost, &application, [&bus] {
        err() << (bus.isConnected() ? "GNOME's idle monitor left the session bus" : "the session bus went away") << Qt::endl;
        QCoreApplication::exit(1);
    });
    SignalQuit signalQuit;
    return application.exec();
}
