// sealume-gnome-idle: starts the full-screen saver each time a GNOME
// desktop has been idle for a while, before GNOME blanks the screen, and
// ends it when GNOME locks. Mutter offers Wayland clients no idle protocol,
// so no idle daemon can run there; its idle monitor on the session bus is
// GNOME's own signal.

#include "gnome/blanktime.h"
#include "gnome/idlemonitor.h"
#include "idle/idlemain.h"

int main(int argc, char **argv)
{
    IdleDesktop gnome;
    gnome.desktop = QStringLiteral("GNOME");
    // GNOME Shell's shield: it fades the screen to black at the Screen
    // Blank time and locks with it.
    gnome.lockService = QStringLiteral("org.gnome.ScreenSaver");
    gnome.words = { QStringLiteral("GNOME blanks the screen"), QStringLiteral("Settings, Power, Screen Blank") };
    gnome.lockTime = [](QString *error) -> LockTime * { return BlankTime::open(error); };
    gnome.idleSource = [](const QDBusConnection &bus, QString *) -> IdleSource * { return new IdleMonitor(bus); };
    return runIdleSaver(argc, argv, gnome);
}
