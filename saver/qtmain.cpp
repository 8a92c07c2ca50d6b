#include "saver/qtmain.h"

#include <QClipboard>
#include <QCoreApplication>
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
