#include "saver/qtpreview.h"

#include <QCoreApplication>
#include <QThread>

// The host's window may still be on its way when the program starts. Four
// rounds of this length give it two seconds before the preview gives up.
static const unsigned long hostWaitMilliseconds = 500;
static const int hostWaitRounds = 4;

// How often the preview checks on its host, besides every repaint tick.
static const int hostCheckMilliseconds = 1000;

QtPreview::QtPreview(NativeWindow host, QWidget *parent)
    : QtWater(parent)
    , hostWindow(host)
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
    HostWindow::adopt(NativeWindow(winId()), hostWindow);

    int width = sizeHint().width();
    int height = sizeHint().height();
    HostWindow::hostSize(hostWindow, &width, &height);
    move(0, 0);
    resize(width, height);
}

void QtPreview::showEvent(QShowEvent *event)
{
    QtWater::showEvent(event);
    hostWaitCount = 0;
    while (hostWaitCount < hostWaitRounds && !HostWindow::isAlive(hostWindow)) {
        QThread::msleep(hostWaitMilliseconds);
        ++hostWaitCount;
    }

    // The host came while the view waited for it; take it in once the event
    // loop runs, without waiting for the first check.
    if (testAttribute(Qt::WA_DontShowOnScreen) && HostWindow::isAlive(hostWindow)) {
        QMetaObject::invokeMethod(this, &QtPreview::showInLateHost, Qt::QueuedConnection);
        return;
    }

    // Quitting here would be lost, since the event loop has not started yet;
    // the first check ends the program if the host never came. A later show
    // (into a host that came late) keeps the checks that run already.
    if (!hostCheckTimer)
        hostCheckTimer = startTimer(hostCheckMilliseconds, Qt::CoarseTimer);
}

void QtPreview::showInLateHost()
{
    hide();
    setAttribute(Qt::WA_DontShowOnScreen, false);
    moveIntoHost();
    // The show finds the host without a wait and starts the checks, unless
    // they run already.
    show();
}

void QtPreview::timerEvent(QTimerEvent *event)
{
    QtWater::timerEvent(event);
    // exit(), not quit(): Qt 6's quit() first closes every window and gives
    // up on one that will not close, as a window inside another program's
    // does not.
    if (!HostWindow::isAlive(hostWindow))
        QCoreApplication::exit(0);
    // A host may also come after the start-up wait but before this first
    // check: the view is still off the screen then.
    else if (testAttribute(Qt::WA_DontShowOnScreen))
        showInLateHost();
}
