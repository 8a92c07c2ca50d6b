#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into QCoreApplication::quit(), so that a host
// stopping the saver gets the same orderly teardown as any other quit.
//
// catchSignals() runs first thing in main, before the application object
// exists: a signal that arrives while the program starts up is kept (the
// handler only writes a byte to a socket pair) rather than ending the
// process abruptly. The SignalQuit object, made once the application
// exists, reads that byte in the event loop and quits. A process that the
// signal has not ended 10 s later ends by the signal's default action,
// whatever it is doing then.
class SignalQuit : public QObject
{
    Q_OBJECT

public:
    static void catchSignals();

    explicit SignalQuit(QObject *parent = nullptr);
    ~SignalQuit() override;

private:
    QSocketNotifier *notifier = nullptr;
};
