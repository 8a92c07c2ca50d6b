#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into QCoreApplication::quit(), so that a host
// stopping the saver gets the same orderly teardown as any other quit. The
// handler only writes a byte to a socket pair; the event loop does the rest.
class SignalQuit : public QObject
{
    Q_OBJECT

public:
    explicit SignalQuit(QObject *parent = nullptr);
    ~SignalQuit() override;

private:
    QSocketNotifier *notifier = nullptr;
};
