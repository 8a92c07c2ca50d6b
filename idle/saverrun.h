#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

// Runs the full-screen saver, one at a time: a start while one runs starts
// none. The saver ends on its own input, or on stop(); the one still running
// when this object goes is ended with it.
class SaverRun : public QObject
{
    Q_OBJECT

public:
    explicit SaverRun(const QString &program, QObject *parent = nullptr);
    ~SaverRun() override;

    void start();
    // Ends the running saver, if any, as its host would: SIGTERM.
    void stop();

private:
    QProcess saver;
};
