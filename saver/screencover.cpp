#include "saver/screencover.h"

#include "saver/overlay.h"
#include "saver/qtmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

ScreenCover::ScreenCover(QObject *parent)
    : QObject(parent)
{
    // A Wayland compositor closes the layer surface of an output that goes,
    // before the output's screen goes too; that close, of the last window
    // perhaps, is no user's input.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        cover(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenCover::cover);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenCover::uncover);
}

void ScreenCover::cover(QScreen *screen)
{
    QSharedPointer<QtMain> window(new QtMain(nullptr));
    windows.append({ screen, window });
    // The window must sit on its screen before it is shown full screen, or
    // the window system makes it full screen on the screen it starts on.
    window->setGeometry(screen->geometry());
    placeOnOverlay(*window, screen);
    window->showFullScreen();
    fit(*window, screen);
    // A mode, position or arrangement change: the window follows.
    QtMain *raw = window.data();
    connect(screen, &QScreen::geometryChanged, raw, [raw, screen] { fit(*raw, screen); });
}

void ScreenCover::uncover(QScreen *screen)
{
    for (int i = 0; i < windows.size(); ++i) {
        if (windows.at(i).screen != screen)
            continue;
        windows.removeAt(i);
        return;
    }
}

void ScreenCover::fit(QtMain &window, QScreen *screen)
{
    if (window.windowHandle())
        window.windowHandle()->setScreen(screen);
    window.setGeometry(screen->geometry());
}
