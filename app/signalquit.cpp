#include "app/signalquit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalSockets[2] = { -1, -1 };

// The first signal that asked for the quit.
volatile sig_atomic_t quitSignal = 0;

// How long the quit a signal asks for may take before the signal's default
// action ends the process. The event loop serves the quit within a frame,
// and a start-up reaches the event loop within a few seconds on a loaded
// machine; sealume-gnome-idle gives its saver 6 s to end before it stops
// waiting.
const unsigned int quitDeadlineSeconds = 10;

extern "C" void onQuitSignal(int signal)
{
    const char byte = 1;
    // Only async-signal-safe calls here; a full socket already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    if (!quitSignal) {
        quitSignal = signal;
        ::alarm(quitDeadlineSeconds);
    }
}

// Only the event loop reads the socket: a GUI thread held up elsewhere (a
// call that never returns, exit handlers that wait for each other) would
// keep the process running for good.
extern "C" void onQuitDeadline(int)
{
    ::signal(quitSignal, SIG_DFL);
    ::raise(quitSignal);
}

} // namespace

void SignalQuit::catchSignals()
{
    if (signalSockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    action.sa_handler = onQuitDeadline;
    sigaction(SIGALRM, &action, nullptr);
}

SignalQuit::SignalQuit(QObject *parent)
    : QObject(parent)
{
    catchSignals();
    if (signalSockets[1] < 0)
        return;

    notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(signalSockets[1], &byte, 1);
        // Whatever the windows say (Qt 6's quit() asks them, and the
        // preview's, inside its host, refuses).
        QCoreApplication::exit(0);
    });
}

SignalQuit::~SignalQuit()
{
    if (!notifier)
        return;
    // The default actions return before the sockets close, so that no later signal makes the
    // handler write to a closed descriptor.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    delete notifier;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}
