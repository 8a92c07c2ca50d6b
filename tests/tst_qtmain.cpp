// Input rules of the full-screen window, with events delivered in-process.

#include "saver/qtmain.h"
#include "tests/support/quits.h"

#include <QClipboard>
#include <QtTest>

namespace {

void move(QWidget *widget, int n)
{
    for (int i = 0; i < n; ++i) {
        QMouseEvent event(QEvent::MouseMove, QPointF(10 + i, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

} // namespace

class TestQtMain : public QObject
{
    Q_OBJECT

private slots:
    void setup();
    void twelfthMoveQuits();
    void movesCountPerWindow();
    void input_data();
    void input();
    void sCopiesFrame();
};

void TestQtMain::setup()
{
    QtMain window(nullptr);
    QCOMPARE(window.cursor().shape(), Qt::BlankCursor);
    QCOMPARE(window.focusPolicy(), Qt::StrongFocus);
    QVERIFY(window.hasMouseTracking());
}

void TestQtMain::twelfthMoveQuits()
{
    QtMain window(nullptr);
    QVERIFY(!quits([&] { move(&window, 11); }));
    QVERIFY(quits([&] { move(&window, 1); }));
    QVERIFY(quits([&] { move(&window, 1); })); // and every move after it
}

void TestQtMain::movesCountPerWindow()
{
    QtMain first(nullptr);
    QtMain second(nullptr);
    QVERIFY(!quits([&] { move(&first, 5); move(&second, 7); move(&first, 6); move(&second, 4); }));
}

void TestQtMain::input_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("endsSaver");

    const int none = 0;
    QTest::newRow("left press") << int(QEvent::MouseButtonPress) << none << int(Qt::LeftButton) << true;
    QTest::newRow("right press") << int(QEvent::MouseButtonPress) << none << int(Qt::RightButton) << true;
    QTest::newRow("middle press") << int(QEvent::MouseButtonPress) << none << int(Qt::MiddleButton) << true;
    QTest::newRow("release") << int(QEvent::MouseButtonRelease) << none << int(Qt::LeftButton) << false;
    QTest::newRow("wheel") << int(QEvent::Wheel) << none << none << false;
    QTest::newRow("Escape") << int(QEvent::KeyPress) << int(Qt::Key_Escape) << none << true;
    QTest::newRow("A") << int(QEvent::KeyPress) << int(Qt::Key_A) << none << true;
    QTest::newRow("Shift alone") << int(QEvent::KeyPress) << int(Qt::Key_Shift) << none << true;
    QTest::newRow("Control alone") << int(QEvent::KeyPress) << int(Qt::Key_Control) << none << true;
    QTest::newRow("key release") << int(QEvent::KeyRelease) << int(Qt::Key_A) << none << false;
}

void TestQtMain::input()
{
    QFETCH(int, type);
    QFETCH(int, key);
    QFETCH(int, button);
    QFETCH(bool, endsSaver);

    QtMain window(nullptr);
    const auto deliver = [&] {
        const QEvent::Type eventType = QEvent::Type(type);
        if (eventType == QEvent::KeyPress || eventType == QEvent::KeyRelease) {
            QKeyEvent event(eventType, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        } else if (eventType == QEvent::Wheel) {
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&window, &event);
        } else {
            QMouseEvent event(eventType, QPointF(5, 5), Qt::MouseButton(button), Qt::MouseButtons(button),
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
    };
    QCOMPARE(quits(deliver), endsSaver);
}

// S, with or without modifiers and auto-repeated, puts the current frame on
// the clipboard and leaves the saver running.
void TestQtMain::sCopiesFrame()
{
    QtMain window(nullptr);
    window.resize(96, 64);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QVERIFY(!quits([&] {
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &plain);
    }));
    const QImage copied = clipboard->image();
    QCOMPARE(copied.size(), QSize(96, 64) * window.devicePixelRatioF());
    QVERIFY(copied.pixel(48, 32) != 0u);

    clipboard->clear();
    QVERIFY(!quits([&] {
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier, QString(), true);
        QCoreApplication::sendEvent(&window, &repeated);
    }));
    QCOMPARE(clipboard->image().size(), copied.size());
}

QTEST_MAIN(TestQtMain)
#include "tst_qtmain.moc"
