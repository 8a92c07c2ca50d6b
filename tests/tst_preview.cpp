// The preview window against a host window owned by another X client, the
// way a screensaver settings page owns its preview pane.

#include "saver/qtpreview.h"
#include "saver/x11connection.h"
#include "tests/support/quits.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QScreen>
#include <QtTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

template <typename T>
using XcbPointer = QScopedPointer<T, QScopedPointerPodDeleter>;

const int hostWidth = 200;
const int hostHeight = 150;
// The host paints this where nothing covers it: pure red, a colour the sea
// never has.
const quint32 hostBackground = 0xff0000;

// A window created and owned by a second connection to the X server.
class ForeignHost
{
public:
    enum Creation { Now, Later };

    // Later: only the id is chosen (X clients choose their own ids); the
    // window comes with create().
    explicit ForeignHost(Creation creation = Now, const QSize &size = QSize(hostWidth, hostHeight))
        : connection(xcb_connect(nullptr, nullptr))
        , clientSize(size)
    {
        window = xcb_generate_id(connection);
        if (creation == Now)
            create();
    }

    // Creates and maps the window. Any thread may call it.
    void create()
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const quint32 background = hostBackground;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 40, 30,
                          quint16(clientSize.width()), quint16(clientSize.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(connection, window);
        sync();
    }

    ~ForeignHost()
    {
        syncOwnConnection();
        xcb_disconnect(connection);
    }

    quint32 id() const { return window; }
    QSize size() const { return clientSize; }

    void resize(int width, int height)
    {
        const quint32 size[] = { quint32(width), quint32(height) };
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        sync();
    }

    void destroy()
    {
        syncOwnConnection();
        xcb_destroy_window(connection, window);
        sync();
    }

private:
    // A round trip: every request sent before it has been carried out.
    static void sync(xcb_connection_t *connection)
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    void sync() { sync(connection); }
    // The toolkit leaves requests in its output buffer; a view destroyed just
    // before the host must be gone from the server before the host goes, or
    // its late DestroyWindow finds nothing to destroy.
    static void syncOwnConnection() { sync(x11Connection()); }

    xcb_connection_t *connection;
    xcb_window_t window;
    QSize clientSize;
};

// What this process's own connection learns about a window from the server.
struct ServerView
{
    bool exists = false;
    xcb_window_t parent = XCB_NONE;
    QRect geometry;
    bool viewable = false;
};

ServerView serverView(WId id)
{
    xcb_connection_t *connection = x11Connection();
    const auto window = xcb_window_t(id);
    ServerView view;
    const XcbPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    const XcbPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const XcbPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!tree || !geometry || !attributes)
        return view;
    view.exists = true;
    view.parent = tree->parent;
    view.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
    view.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    return view;
}

// Watches a window of this process from a second connection: every time the
// server maps it shows, however briefly it stayed on the screen.
class MapWatch
{
public:
    explicit MapWatch(WId window)
        : connection(xcb_connect(nullptr, nullptr))
    {
        const quint32 events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, xcb_window_t(window), XCB_CW_EVENT_MASK, &events);
        sync(connection);
    }
    ~MapWatch() { xcb_disconnect(connection); }

    // Whether the server has mapped the window since the watch began, by
    // every request this process has sent so far.
    bool mapped()
    {
        sync(x11Connection());
        sync(connection);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            seen |= (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
        }
        return seen;
    }

private:
    static void sync(xcb_connection_t *connection)
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    xcb_connection_t *connection;
    bool seen = false;
};

double hostBackgroundShare(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == hostBackground;
    }
    return double(count) / (image.width() * image.height());
}

// The preview's view is mapped as the host's child, covers the host, and
// what the server shows of the host is drawn by it, not the host's
// background; *shot is that picture. Fails the test otherwise.
void expectEmbeddedPicture(WId preview, const ForeignHost &host, QImage *shot)
{
    QTRY_VERIFY_WITH_TIMEOUT(serverView(preview).viewable, 5000);
    const ServerView view = serverView(preview);
    QCOMPARE(view.parent, host.id());
    QCOMPARE(view.geometry, QRect(QPoint(0, 0), host.size()));
    QTRY_VERIFY_WITH_TIMEOUT(
        (*shot = QGuiApplication::primaryScreen()->grabWindow(host.id()).toImage(),
         !shot->isNull() && hostBackgroundShare(*shot) < 0.01),
        20000);
}

// Where the picture's region `area` fails to show the sea, what is wrong
// with it; empty where it shows the sea. The measures of the scripts'
// shows_sea, by the limits the build states with their reasons
// (SEALUME_SEA_LIMITS): mean blue above mean red, mean green above red, and
// a standard deviation (the channels' own, pooled), all in 0..1.
QString notSea(const QImage &image, const QRect &area)
{
    double sum[3] = {};
    double squares[3] = {};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const double channels[3] = { qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0 };
            for (int c = 0; c < 3; ++c) {
                sum[c] += channels[c];
                squares[c] += channels[c] * channels[c];
            }
        }
    }
    const double count = double(area.width()) * area.height();
    double mean[3];
    double variance = 0.0;
    for (int c = 0; c < 3; ++c) {
        mean[c] = sum[c] / count;
        variance += std::max(0.0, squares[c] / count - mean[c] * mean[c]) / 3.0;
    }
    const double spread = std::sqrt(variance);
    const double limits[] = { SEALUME_SEA_LIMITS };
    if (mean[2] >= mean[0] + limits[0] && mean[1] >= mean[0] + limits[1] && spread >= limits[2])
        return QString();
    return QStringLiteral("%1x%2+%3+%4: mean red %5, green %6, blue %7, spread %8")
        .arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y())
        .arg(mean[0]).arg(mean[1]).arg(mean[2]).arg(spread);
}

// Where a picture of `size` must show the sea: all of it, its middle
// (dark, but the sea's), and the strips along each of its four edges, where
// a view that draws less than its size leaves black.
QVector<QRect> seaRegions(const QSize &size)
{
    const int strip = 40;
    return { QRect(QPoint(0, 0), size),
             QRect(size.width() * 3 / 8, size.height() * 3 / 8, size.width() / 4, size.height() / 4),
             QRect(0, 0, strip, size.height()), QRect(size.width() - strip, 0, strip, size.height()),
             QRect(0, 0, size.width(), strip), QRect(0, size.height() - strip, size.width(), strip) };
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void handleText_data();
    void handleText();
    void drawsInsideHost();
    void ignoresInput();
    void keepsFirstSize();
    void endsWhenHostGoes();
    void hostComesLate_data();
    void hostComesLate();
    void givesUpWithoutHost_data();
    void givesUpWithoutHost();
};

void TestPreview::initTestCase()
{
    if (!x11Connection())
        QSKIP("the preview embeds into X11 windows; this run has no X server");
}

void TestPreview::handleText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("embedded");

    // {id} is the host's id in decimal, {hex} in hexadecimal, {wide} the id
    // plus 2^32, whose low 32 bits name the host.
    QTest::newRow("decimal") << "{id}" << true;
    QTest::newRow("plus sign") << "+{id}" << true;
    QTest::newRow("hexadecimal") << "0x{hex}" << false;
    QTest::newRow("hex digits alone") << "{hex}" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-{id}" << false;
    QTest::newRow("wider than 32 bits") << "{wide}" << false;
    QTest::newRow("beyond 64 bits") << "123456789012345678901234567890" << false;
    QTest::newRow("trailing text") << "{id}px" << false;
    QTest::newRow("gone window") << "{gone}" << false;
    // A stale handle can name a window of this very process.
    QTest::newRow("own window") << "{own}" << false;
}

// The handle text decides whether the view lands in the host: embedded, it
// is the host's child at (0, 0) covering its client area; otherwise it stays
// off the screen at its own preferred size.
void TestPreview::handleText()
{
    QFETCH(QString, text);
    QFETCH(bool, embedded);

    ForeignHost host;
    ForeignHost gone;
    const quint32 goneId = gone.id();
    gone.destroy();
    QWidget own;
    text.replace("{id}", QString::number(host.id()))
        .replace("{hex}", QString::number(host.id(), 16))
        .replace("{wide}", QString::number(quint64(host.id()) + (quint64(1) << 32)))
        .replace("{gone}", QString::number(goneId))
        .replace("{own}", QString::number(own.winId()));

    const int windowsBefore = QGuiApplication::allWindows().size();
    {
        QtPreview preview(nativeWindowFromText(text), nullptr);
        QVERIFY(preview.windowFlags().testFlag(Qt::FramelessWindowHint));
        const ServerView view = serverView(preview.winId());
        QVERIFY(view.exists);
        if (embedded) {
            QCOMPARE(view.parent, host.id());
            QCOMPARE(preview.geometry(), QRect(0, 0, hostWidth, hostHeight));
            QVERIFY(!preview.testAttribute(Qt::WA_DontShowOnScreen));
        } else {
            QVERIFY(view.parent != host.id());
            QCOMPARE(preview.size(), preview.sizeHint());
            QVERIFY(preview.testAttribute(Qt::WA_DontShowOnScreen));
        }
    }
    // Whatever stood for the host inside this process went with the view.
    QCOMPARE(QGuiApplication::allWindows().size(), windowsBefore);
}

// What the server shows of the host is the sea, not the host's background.
// A host that is there from the start is taken in without any wait: every
// blank of the screen would otherwise show nothing for the whole wait.
void TestPreview::drawsInsideHost()
{
    ForeignHost host;
    QtPreview preview(host.id(), nullptr);
    preview.show();
    QCOMPARE(preview.hostWaits(), 0);
    QImage shot;
    expectEmbeddedPicture(preview.winId(), host, &shot);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shot.size(), QSize(hostWidth, hostHeight));

    // Sea and sky: blue outweighs red over the picture.
    qint64 red = 0;
    qint64 blue = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            red += qRed(shot.pixel(x, y));
            blue += qBlue(shot.pixel(x, y));
        }
    }
    if (blue <= red)
        shot.save(QDir::temp().filePath("tst_preview-host.png"));
    QVERIFY2(blue > red, "saved the host's picture as tst_preview-host.png in the temporary folder");
}

// Clicks, moves and keys reach the view through its window and change
// nothing: the program keeps running, the view keeps its place, nothing is
// copied.
void TestPreview::ignoresInput()
{
    ForeignHost host;
    QtPreview preview(host.id(), nullptr);
    preview.show();
    QTRY_VERIFY(serverView(preview.winId()).viewable);
    QGuiApplication::clipboard()->clear();

    QWindow *window = preview.windowHandle();
    QVERIFY(!quits([window] {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(100, 70));
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        // More moves than the full-screen window tolerates.
        for (int i = 0; i < 30; ++i)
            QTest::mouseMove(window, QPoint(5 + 6 * i, 5 + 4 * i));
        for (Qt::Key key : { Qt::Key_Escape, Qt::Key_Space, Qt::Key_S, Qt::Key_Return, Qt::Key_A })
            QTest::keyClick(window, key);
    }, 500));

    QVERIFY(preview.isVisible());
    const ServerView view = serverView(preview.winId());
    QVERIFY(view.viewable);
    QCOMPARE(view.parent, host.id());
    QCOMPARE(view.geometry, QRect(0, 0, hostWidth, hostHeight));
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
}

// The pane is covered once, at construction; the view does not follow the
// host afterwards.
void TestPreview::keepsFirstSize()
{
    ForeignHost host;
    QtPreview preview(host.id(), nullptr);
    preview.show();
    QTRY_VERIFY(serverView(preview.winId()).viewable);

    host.resize(320, 240);
    QCOMPARE(serverView(host.id()).geometry.size(), QSize(320, 240));
    // Let the view see whatever the resize brings it, and repaint.
    QVERIFY(!quits({}, 300));

    QCOMPARE(preview.size(), QSize(hostWidth, hostHeight));
    QCOMPARE(serverView(preview.winId()).geometry, QRect(0, 0, hostWidth, hostHeight));
}

// The server destroys the view together with its host, so the toolkit's own
// teardown of the view later draws BadWindow warnings in this test process;
// the executable has exited by the time they would be read.
void TestPreview::endsWhenHostGoes()
{
    ForeignHost host;
    QtPreview preview(host.id(), nullptr);
    preview.show();
    QTRY_VERIFY(serverView(preview.winId()).viewable);
    QVERIFY(!quits({}, 300));

    QElapsedTimer clock;
    QVERIFY(quits([&] { host.destroy(); clock.start(); }, 5000));
    qDebug("the event loop ended %lld ms after the host went", clock.elapsed());
}

void TestPreview::hostComesLate_data()
{
    QTest::addColumn<bool>("duringWait");
    QTest::addColumn<QSize>("hostSize");

    // Until the host comes the view has its size hint, 288x192 at 96 DPI: a
    // host larger than that, and one smaller, as Windows' preview pane is.
    const struct { const char *name; QSize size; } sizes[] = {
        { "larger", QSize(480, 360) },
        { "152x112", QSize(152, 112) },
    };
    for (const auto &size : sizes) {
        QTest::addRow("%s, during the start-up wait", size.name) << true << size.size;
        QTest::addRow("%s, after the wait, before the first check", size.name) << false << size.size;
    }
}

// A host that is not there when the view is shown, but comes before the
// view has given up on it, takes the view in as if it had been there from
// the start, and the view watches it from then on. The host's size differs
// from the size hint that the view has until the host comes: the sea must
// fill the whole host, no more and no less than the host's size.
void TestPreview::hostComesLate()
{
    QFETCH(bool, duringWait);
    QFETCH(QSize, hostSize);

    ForeignHost host(ForeignHost::Later, hostSize);
    QtPreview preview(host.id(), nullptr);
    QVERIFY(preview.width() != hostSize.width() && preview.height() != hostSize.height());
    if (duringWait) {
        // The show blocks this thread while it waits for the host; the host
        // comes once the view has begun to wait, however slowly the show
        // got there.
        std::thread later([&host, &preview] {
            for (int round = 0; round < 6000 && preview.hostWaits() == 0; ++round)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            host.create();
        });
        preview.show();
        later.join();
    } else {
        // The wait ends without a host; the event loop, and with it the
        // view's first check, has not run yet.
        preview.show();
        host.create();
    }
    QVERIFY2(preview.hostWaits() > 0, "the host was there before show() looked");

    QImage shot;
    expectEmbeddedPicture(preview.winId(), host, &shot);
    if (QTest::currentTestFailed())
        return;
    // Each region shows the sea once the view has drawn at its new size; a
    // strip that the view does not draw stays black. The wait goes by the
    // clock, as each round also lets the view paint, which takes long on a
    // software renderer.
    QVector<QRect> pending = seaRegions(host.size());
    QStringList failures;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        failures.clear();
        for (auto area = pending.begin(); area != pending.end();) {
            const QString failure = shot.size() == host.size() ? notSea(shot, *area) : QStringLiteral("no picture");
            if (failure.isEmpty()) {
                area = pending.erase(area);
            } else {
                failures << failure;
                ++area;
            }
        }
        if (pending.isEmpty() || waited.elapsed() >= 10000)
            break;
        QTest::qWait(100);
        shot = QGuiApplication::primaryScreen()->grabWindow(host.id()).toImage();
    }
    if (!pending.isEmpty())
        shot.save(QDir::temp().filePath("tst_preview-late.png"));
    QVERIFY2(pending.isEmpty(),
             qPrintable(QStringLiteral("no sea in %1; saved the host's picture as tst_preview-late.png in the temporary folder")
                            .arg(failures.join(QStringLiteral("; ")))));

    QVERIFY(quits([&] { host.destroy(); }, 5000));
}

void TestPreview::givesUpWithoutHost_data()
{
    QTest::addColumn<bool>("gone");
    QTest::newRow("not a number") << false;
    QTest::newRow("gone window") << true;
}

// With no live host the show waits a bounded while, nothing reaches the
// screen at any moment, and the first tick of the event loop ends the program.
void TestPreview::givesUpWithoutHost()
{
    QFETCH(bool, gone);
    QString text = "0x1A2B";
    if (gone) {
        ForeignHost host;
        text = QString::number(host.id());
        host.destroy();
    }

    QtPreview preview(nativeWindowFromText(text), nullptr);
    MapWatch watch(preview.winId());
    QElapsedTimer clock;
    clock.start();
    preview.show();
    qDebug("show() waited %lld ms", clock.elapsed());

    QVERIFY(quits({}, 5000));
    qDebug("the program would end %lld ms after show()", clock.elapsed());
    QVERIFY2(!watch.mapped(), "the view was put on the screen without a host");
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"

