#include "saver/qtpreview.h"

#include <QCoreApplication>
#include <QThread>

// The host's window may still be on its way when the program starts. Four
// rounds of this length give it two seconds before the preview gives up.
static const unsigned long hostWaitMilliseconds = 500;
static const int hostWaitRounds = 4;

// How often the preview checks on its host, besides every repaint tick.
static const int hostCheckMilliseconds = 1000;

// The handle arrives as a decimal number; anything else names no window.
// Window handles are 32-bit values on every system the preview runs on, so a
// negative or wider number names no window either, rather than the one its
// low bits happen to match.
static HostWindow::Handle handleFromText(const QString &handleText)
{
    const qlonglong value = handleText.toLongLong(nullptr, 10);
    if (value < 0 || value > 0xFFFFFFFFLL)
        return 0;
    return HostWindow::Handle(value);
}

QtPreview::QtPreview(const QString &handleText, QWidget *parent)
    : QtWater(parent)
    , hostWindow(handleFromText(handleText))
{
    setWindowFlags(Qt::FramelessWindowHint);

    // Without a host to take it in, the view would show as a stray window
    // on the desktop until the timer ends the program.
    if (!HostWindow::isAlive(hostWindow))
        setAttribute(Qt::WA_DontShowOnScreen);
    moveIntoHost();
}

void QtPreview::moveIntoHost()
{
    HostWindow::adopt(HostWindow::Handle(winId()), hostWindow);

    int width = sizeHint().width();
    int height = sizeHint().height();
    HostWindow::hostSize(hostWindow, &width, &height);
    move(0, 0);
    resize(width, height);
}

void QtPreview::showEvent(QShowEvent *event)
{
    QtWater::showEvent(event);
    for (int round = 0; round < hostWaitRounds && !HostWindow::isAlive(hostWindow); ++round)
        QThread::msleep(hostWaitMilliseconds);

    // The host came while the view waited for it, after the view had been
    // made to stay off the screen. Once the event loop runs, show the view
    // again, this time inside the host, as if the host had been there from
    // the start; that show starts the checks.
    if (testAttribute(Qt::WA_DontShowOnScreen) && HostWindow::isAlive(hostWindow)) {
        QMetaObject::invokeMethod(this, [this] {
            hide();
            setAttribute(Qt::WA_DontShowOnScreen, false);
            moveIntoHost();
            show();
        }, Qt::QueuedConnection);
        return;
    }

    // Quitting here would be lost, since the event loop has not started yet;
    // the first tick ends the program if the host never came.
    startTimer(hostCheckMilliseconds, Qt::CoarseTimer);
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtWater::timerEvent(event);
    if (!HostWindow::isAlive(hostWindow))
        QCoreApplication::quit();
}
