#include "app/windowsystem.h"

#include "app/displayprobe.h"
#include "app/modeselection.h"
#include "saver/overlay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QSurfaceFormat>

#include <cstring>
#include <unistd.h>

namespace {

QtMessageHandler qtMessages = nullptr;

// Qt's Wayland platform ends the program at once when the connection to
// the compositor breaks, right after it says so: Qt 5 with status 1, Qt 6
// with 255. Sealume's status for a window system that went away is 1.
void endOnBrokenConnection(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    qtMessages(type, context, message);
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The Wayland connection")))
        _exit(1);
}

// The value of Qt's command-line option name (-platform, -display), or null.
const char *optionValue(int argc, char **argv, const char *name)
{
    const char *value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            value = argv[i + 1];
    }
    return value;
}

Mode modeOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return selectMode(arguments).mode;
}

// Wayland, chosen for mode on a compositor that offers what offer says: the
// full-screen windows become layer surfaces where it offers them, and every
// view draws at its own pace.
void readyWayland(Mode mode, const WaylandOffer &offer)
{
    // A layer surface lies above panels and above other programs' full-screen
    // windows, and takes nothing from them. The setting holds for every
    // window of the process, so only the full-screen mode asks for it.
    if (mode == Mode::FullScreen && offer.layerShell)
        prepareOverlay();
    // With a swap interval, Qt waits before each swap for that window's
    // frame callback (up to 100 ms), one window after the other on the one
    // GUI thread, so each output's view would wait for the others'
    // outputs too; the views' own timers set the pace.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    qtMessages = qInstallMessageHandler(endOnBrokenConnection);
}

} // namespace

bool prepareWindowSystem(int argc, char **argv)
{
    // Qt 6 asks the desktop portal on the session bus while the application
    // object is being built, before the program watches its X connection
    // (DisplayWatch): a bus that answers nothing would hold the start there
    // even after the X server went. Sealume uses none of the portal's
    // services.
    if (qEnvironmentVariableIsEmpty("QT_NO_XDG_DESKTOP_PORTAL"))
        qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
    const char *display = optionValue(argc, argv, "-display");
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (const char *named = optionValue(argc, argv, "-platform"))
        platform = named;
    const Mode mode = modeOf(argc, argv);
    const bool unnamed = platform.isEmpty() && !display;
    const bool namedWayland = platform.startsWith("wayland") && !platform.contains(';');

    // Where nobody named one: Wayland where a compositor answers, whatever
    // XDG_SESSION_TYPE says, but for the preview, whose hosts (XScreenSaver,
    // MATE) are X11 programs that draw their panes in X windows.
    if (namedWayland || (unnamed && mode != Mode::Preview)) {
        const WaylandOffer offer = waylandOffer();
        if (offer.reachable) {
            if (unnamed)
                qputenv("QT_QPA_PLATFORM", "wayland");
            readyWayland(mode, offer);
            return true;
        }
        if (namedWayland)
            return false;
    }
    if (unnamed)
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (platform.isEmpty() || platform.startsWith("xcb"))
        return x11Reachable(display);
    // Another platform (offscreen, a list to fall back through, ...) handles
    // its own start.
    return true;
}

void deliverEveryPointerMotion()
{
    // The xcb platform merges motion events that wait in its queue into the
    // last one, and it turns that on while the application object is being
    // built; turning it off before then would have no effect.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

// X11 and Wayland hosts start the settings with no window to open them over.
bool openOverOwner(NativeWindow, NativeWindow)
{
    return false;
}

void releaseOwner(NativeWindow)
{
}
