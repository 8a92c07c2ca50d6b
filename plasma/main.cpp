// sealume-plasma-idle: starts the full-screen saver each time a KDE Plasma
// desktop on Wayland has been idle for a while, before Plasma locks the
// screen, and ends it when Plasma locks. A fixed time in an idle daemon's
// command line could not follow the lock time the user sets: this program
// reads it where Plasma keeps it.

#include "idle/idlemain.h"
#include "plasma/idlenotifier.h"
#include "plasma/plasmalocktime.h"

int main(int argc, char **argv)
{
    IdleDesktop plasma;
    plasma.desktop = QStringLiteral("Plasma");
    plasma.lockService = QStringLiteral("org.freedesktop.ScreenSaver");
    plasma.words = { QStringLiteral("Plasma locks the screen"),
                     QStringLiteral("System Settings, Screen Locking, Lock screen automatically") };
    plasma.lockTime = [](QString *) -> LockTime * { return new PlasmaLockTime; };
    plasma.idleSource = [](const QDBusConnection &, QString *error) -> IdleSource * { return IdleNotifier::open(error); };
    return runIdleSaver(argc, argv, plasma);
}
