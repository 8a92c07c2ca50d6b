#include "saver/screencover.h"

#include "saver/qtmain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

ScreenCover::ScreenCover(QObject *parent)
    : QObject(parent)
{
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
        // Hidden first: a visible window that is deleted counts as closed,
        // and closing the last one would end the program.
        windows.at(i).window->hide();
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
