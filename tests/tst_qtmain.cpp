// Input rules of the full-screen window, with events delivered in-process.

#include "saver/qtmain.h"
#include "tests/support/quits.h"

#include <QClipboard>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QSet>
#include <QtTest>

namespace {

// Sends n moves straight to the widget's handlers; each one has been handled before the next is
// built, with no event loop needed. Positions restart at x = 10 on every call, so move(w, 11)
// covers x = 10 to 20, and two calls of move(w, 1) deliver the same point twice.
void move(QWidget *widget, int n)
{
    for (int i = 0; i < n; ++i) {
        const QPoint at(10 + i, 10);
        QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// Keeps a copy of every frame it paints: the picture the window shows. It
// draws without multisampling, so that the frame can be read back in place.
class RecordingMain : public QtMain
{
public:
    RecordingMain() : QtMain(nullptr)
    {
        // Starts from the format the base constructor left, so only the sample count changes. This
        // has to happen before the window is first shown, when its OpenGL context is made.
        QSurfaceFormat single = format();
        single.setSamples(0);
        setFormat(single);
    }
    // Null until the first paint, then replaced by each later one.
    QImage lastPainted;

protected:
    void paintGL() override
    {
        QtMain::paintGL();
        // The framebuffer is measured in device pixels: a 96x64 window at a ratio of 2 reads back
        // 192x128.
        const QSize size = this->size() * devicePixelRatioF();
        // This format has the byte order that GL_RGBA with GL_UNSIGNED_BYTE writes, and its
        // four-byte pixels leave no padding between rows.
        QImage frame(size, QImage::Format_RGBA8888);
        glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
        // OpenGL returns the bottom row first, so the picture is flipped to QImage's top-first
        // order. RGB32 drops the alpha, which would otherwise count in the comparison with the
        // clipboard.
        lastPainted = frame.mirrored().convertToFormat(QImage::Format_RGB32);
    }
};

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
    void sCopiesFrame_data();
    void sCopiesFrame();
};

void TestQtMain::setup()
{
    QtMain window(nullptr);
    QCOMPARE(window.cursor().shape(), Qt::BlankCursor);
    QCOMPARE(window.focusPolicy(), Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held.
    QVERIFY(window.hasMouseTracking());
}

void TestQtMain::twelfthMoveQuits()
{
    QtMain window(nullptr);
    // The count lives in the window and carries over from one quits() call to the next: 11 moves
    // leave it running, and the single move below is the twelfth.
    QVERIFY(!quits([&] { move(&window, 11); }));
    QVERIFY(quits([&] { move(&window, 1); }));
    QVERIFY(quits([&] { move(&window, 1); })); // and every move after it
}

void TestQtMain::movesCountPerWindow()
{
    QtMain first(nullptr);
    QtMain second(nullptr);
    // Each window ends at 11 moves, 5 + 6 and 7 + 4. A count shared by both would reach 12 with
    // the second window's first seven.
    QVERIFY(!quits([&] { move(&first, 5); move(&second, 7); move(&first, 6); move(&second, 4); }));
}

void TestQtMain::input_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("endsSaver");

    // Fills the column that a row's event type has no use for.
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
    // Qt's handlers cast an event by its type, so each type must be sent as its matching event
    // class.
    const auto deliver = [&] {
        const QEvent::Type eventType = QEvent::Type(type);
        if (eventType == QEvent::KeyPress || eventType == QEvent::KeyRelease) {
            QKeyEvent event(eventType, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        } else if (eventType == QEvent::Wheel) {
            // An angle delta of 120 is one notch of a common wheel.
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&window, &event);
        } else {
            const QPoint at(5, 5);
            QMouseEvent event(eventType, at, window.mapToGlobal(at), Qt::MouseButton(button), Qt::MouseButtons(button),
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
    };
    QCOMPARE(quits(deliver), endsSaver);
}

void TestQtMain::sCopiesFrame_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::newRow("S") << int(Qt::NoModifier) << false;
    // Neither held modifiers nor auto-repeat may turn S into a key that ends the saver.
    QTest::newRow("Ctrl+Shift+S, auto-repeated") << int(Qt::ShiftModifier | Qt::ControlModifier) << true;
}

// S puts the frame the window shows on the clipboard and leaves the saver
// running.
void TestQtMain::sCopiesFrame()
{
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);

    RecordingMain window;
    window.resize(96, 64);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QClipboard *clipboard = QGuiApplication::clipboard();
    // A picture left by an earlier row could otherwise pass for this one's copy.
    clipboard->clear();
    QImage painted;
    QVERIFY(!quits([&] {
        QKeyEvent s(QEvent::KeyPress, Qt::Key_S, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
        QCoreApplication::sendEvent(&window, &s);
        painted = window.lastPainted;  // before the next tick paints again
    }));

    const QImage copied = clipboard->image().convertToFormat(QImage::Format_RGB32);
    // If nothing was copied the image is null and its size 0x0, so the test stops here.
    QCOMPARE(copied.size(), QSize(96, 64) * window.devicePixelRatioF());
    // Two blank pictures would also compare equal below; counting colours first rules that out.
    QSet<QRgb> colours;
    for (int y = 0; y < copied.height(); ++y)
        for (int x = 0; x < copied.width(); ++x)
            colours.insert(copied.pixel(x, y));
    // A frame of the sea this size has some 500 to 700 colours.
    QVERIFY2(colours.size() >= 200, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));
    QVERIFY2(copied == painted, "the clipboard holds another picture than the window painted");
}

QTEST_MAIN(TestQtMain)
#include "tst_qtmain.moc"
