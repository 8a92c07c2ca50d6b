#include "app/modeselection.h"
#include "app/signalquit.h"
#include "app/windowsystem.h"
#include "dialogs/qtsettings.h"
#include "saver/qtpreview.h"
#include "saver/screencover.h"

#include <QApplication>
#include <QIcon>
#include <QScopedPointer>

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
    const ModeSelection selection = selectMode(arguments, qEnvironmentVariable("XSCREENSAVER_WINDOW"));

    QScopedPointer<ScreenCover> fullScreen;
    QScopedPointer<QWidget> window;
    // The other program's window that the settings dialog was opened over.
    NativeWindow settingsOwner = 0;

    switch (selection.mode) {
    case Mode::FullScreen: {
        // Without a screen there is no window to take the input that ends
        // the saver, so there is nothing to run.
        if (QGuiApplication::screens().isEmpty())
            return 0;
        fullScreen.reset(new ScreenCover(nullptr));
        break;
    }
    case Mode::Preview:
        window.reset(new QtPreview(selection.window, nullptr));
        window->show();
        break;
    case Mode::Settings:
        window.reset(new QtSettings(nullptr));
        window->show();
        if (openOverOwner(NativeWindow(window->winId()), selection.window))
            settingsOwner = selection.window;
        break;
    }

    const int result = application.exec();
    if (settingsOwner)
        releaseOwner(settingsOwner);
    window.reset();
    fullScreen.reset();
    return result;
}
