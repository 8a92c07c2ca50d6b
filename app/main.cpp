#include "app/displaywatch.h"
#include "app/modeselection.h"
#include "app/signalquit.h"
#include "app/windowsystem.h"
#include "dialogs/qtsettings.h"
#include "saver/qtpreview.h"
#include "saver/screencover.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMap>
#include <QScopedPointer>

// The pictures of the executable's icon, every size the resources hold, so
// that the desktop shows the same one on the windows (task bar, switcher,
// dock).
static QIcon sealumeIcon()
{
    // Smallest first: added largest first, only some sizes reach the X
    // window's icon.
    QMap<int, QString> pictures;
    for (const QFileInfo &picture : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        pictures.insert(QImageReader(picture.filePath()).size().width(), picture.filePath());
    QIcon icon;
    for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture)
        icon.addFile(picture.value(), QSize(picture.key(), picture.key()));
    return icon;
}

int main(int argc, char **argv)
{
    SignalQuit::catchSignals();
    // Without a display there is nothing to show and no input to end it;
    // say so through the exit code alone.
    if (!prepareWindowSystem(argc, argv))
        return 1;
    QApplication application(argc, argv);
    const DisplayWatch displayWatch;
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
