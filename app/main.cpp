#include "app/modeselection.h"
#include "app/signalquit.h"
#include "app/windowsystem.h"
#include "dialogs/qtsettings.h"
#include "saver/qtmain.h"
#include "saver/qtpreview.h"

#include <QApplication>
#include <QIcon>
#include <QList>
#include <QScopedPointer>
#include <QScreen>
#include <QSharedPointer>

// The pictures of the executable's icon, so that the desktop shows the same
// one on the windows (task bar, switcher, dock).
static QIcon sealumeIcon()
{
    QIcon icon;
    for (int size : { 16, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/sealume-%1.png").arg(size), QSize(size, size));
    return icon;
}

int main(int argc, char **argv)
{
    SignalQuit::catchSignals();
    // Without a display there is nothing to show and no input to end it;
    // say so through the exit code alone.
    if (!windowSystemReachable(argc, argv))
        return 1;
    QApplication application(argc, argv);
    deliverEveryPointerMotion();
    QApplication::setWindowIcon(sealumeIcon());
    SignalQuit signalQuit;
    const QStringList arguments = QCoreApplication::arguments();
    const ModeSelection selection = selectMode(arguments);

    QList<QSharedPointer<QtMain>> windows;
    QScopedPointer<QWidget> window;
    // The other program's window that the settings dialog was opened over.
    NativeWindow settingsOwner = 0;

    switch (selection.mode) {
    case Mode::FullScreen: {
        const QList<QScreen *> screens = QGuiApplication::screens();
        // Without a screen there is no window to take the input that ends
        // the saver, so there is nothing to run.
        if (screens.isEmpty())
            return 0;
        for (QScreen *screen : screens) {
            QSharedPointer<QtMain> fullScreen(new QtMain(nullptr));
            windows.append(fullScreen);
            fullScreen->setGeometry(screen->geometry());
            fullScreen->showFullScreen();
        }
        break;
    }
    case Mode::Preview:
        window.reset(new QtPreview(selection.handleText, nullptr));
        window->show();
        break;
    case Mode::Settings: {
        window.reset(new QtSettings(nullptr));
        window->show();
        // The window comes as the preview's host does.
        const NativeWindow owner = QtPreview::handleFromText(selection.handleText);
        if (openOverOwner(NativeWindow(window->winId()), owner))
            settingsOwner = owner;
        break;
    }
    }

    const int result = application.exec();
    if (settingsOwner)
        releaseOwner(settingsOwner);
    window.reset();
    windows.clear();
    return result;
}
