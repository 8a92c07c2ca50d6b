#include "app/signalquit.h"

// Windows stops a screensaver through its windows, not through signals.
void SignalQuit::catchSignals()
{
}

SignalQuit::SignalQuit(QObject *parent)
    : QObject(parent)
{
}

SignalQuit::~SignalQuit() = default;
