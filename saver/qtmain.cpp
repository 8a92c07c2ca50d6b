#include "saver/qtmain.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>

// Window systems send a few moves when a window appears under the pointer;
// only a real hand on the mouse gets past this many.
static const int toleratedMoves = 10;

QtMain::QtMain(QWidget *parent)
    : QtWater(parent)
    , moveCount(0)
{
    setCursor(QCursor(Qt::BlankCursor));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void QtMain::mousePressEvent(QMouseEvent *event)
{
    QtWater::mousePressEvent(event);
    QCoreApplication::quit();
}

void QtMain::mouseMoveEvent(QMouseEvent *event)
{
    QtWater::mouseMoveEvent(event);
    if (moveCount++ > toleratedMoves)
        QCoreApplication::quit();
}

void QtMain::keyPressEvent(QKeyEvent *event)
{
    QtWater::keyPressEvent(event);
    if (event->key() == Qt::Key_S)
        QGuiApplication::clipboard()->setImage(grabFramebuffer(), QClipboard::Clipboard);
    else
        QCoreApplication::quit();
}

void QtMain::timerEvent(QTimerEvent *event)
{
    // A frame can take a good part of a second, and the repaint timer has
    // long fired when it ends. The repaint that it asks for would be drawn
    // before the input that came in meanwhile is looked at, keeping a key,
    // a click or the last move waiting for yet another frame. Handle that
    // input first; if it ends the saver, the event loop stops before the
    // repaint. Timers stay out, so no timer fires inside another.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    QtWater::timerEvent(event);
}
