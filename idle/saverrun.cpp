#include "idle/saverrun.h"

#include <QCoreApplication>
#include <QTextStream>

SaverRun::SaverRun(const QString &program, QObject *parent)
    : QObject(parent)
{
    saver.setProgram(program);
    saver.setArguments({ QStringLiteral("/s") });
    // Its messages are the session's, as if the desktop had started it.
    saver.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&saver, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            QTextStream(stderr) << QCoreApplication::applicationName() << ": cannot start " << saver.program() << ": " << saver.errorString() << Qt::endl;
    });
    // The saver's own end is quiet; another is worth a line in the session's log.
    connect(&saver, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this](int code, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit)
            QTextStream(stderr) << QCoreApplication::applicationName() << ": " << saver.program() << " crashed" << Qt::endl;
        else if (code != 0)
            QTextStream(stderr) << QCoreApplication::applicationName() << ": " << saver.program() << " ended with exit code " << code
                                << Qt::endl;
    });
}

SaverRun::~SaverRun()
{
    if (saver.state() == QProcess::NotRunning)
        return;
    // The saver ends on SIGTERM like on any other quit.
    saver.terminate();
    if (!saver.waitForFinished(5000)) {
        saver.kill();
        saver.waitForFinished(1000);
    }
}

void SaverRun::start()
{
    if (saver.state() == QProcess::NotRunning)
        saver.start();
}

void SaverRun::stop()
{
    if (saver.state() != QProcess::NotRunning)
        saver.terminate();
}
