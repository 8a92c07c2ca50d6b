// Rendered water frames against the double-precision model of the fragment
// stage (offscreen and through the view), the values the view hands the
// shader, and the shader resources as the executable carries them.

#include "render/qtwater.h"
#include "modelframe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using WaterModel::Vec2;
using WaterModel::Vec3;

namespace {

// A pixel agrees with the model when every channel is within this many
// steps of 1/255; a frame agrees when at least this share of its pixels do.
// The GPU works in single precision. Most pixels match to 1/255, but a few
// are ill-conditioned: steep flanks whose reflection points just below the
// horizon, where the sky's 1/(y + 0.1) magnifies a tiny change of the normal,
// and crests that the march meets in one precision and just misses in the
// other.
// With these the frames of this test reach 99.84% and more; a sea that has
// lost the sun's glints falls to 99.72% and less.
const int channelTolerance = 2;
const double requiredShare = 0.998;

// Glints: pixels whose darkest channel is at least this bright, almost white
// where all else is blue-grey. Single precision moves a few of them about, but
// their number stays within this share (and two pixels) of the model's.
const int glintLevel = 100;
const double glintCountTolerance = 0.03;

// The model's frame as the renderer writes it: the top row of the image is
// the top of the view, and pixel centres sit at half-pixel window coordinates.
struct ModelFrame
{
    QImage image;
    std::vector<char> sky;  // per pixel, row by row: the ray sees the sky directly
    qint64 milliseconds = 0;
};

ModelFrame modelFrame(int width, int height, double time)
{
    QElapsedTimer clock;
    clock.start();
    ModelFrame frame;
    frame.image = QImage(width, height, QImage::Format_RGB32);
    frame.sky.assign(std::size_t(width) * std::size_t(height), 0);
    ModelFrames::forEachRow(height, [&](int row) {
        auto *line = reinterpret_cast<QRgb *>(frame.image.scanLine(row));
        const double y = ModelFrames::windowY(row, height);
        for (int x = 0; x < width; ++x) {
            const Vec2 uv = { (x + 0.5) / width, y / height };
            const Vec3 ray = WaterModel::getRay(uv, width, height);
            frame.sky[std::size_t(row) * std::size_t(width) + std::size_t(x)] = WaterModel::seesSky(ray);
            const Vec3 c = WaterModel::pixel(Vec2 { x + 0.5, y }, width, height, time);
            line[x] = qRgb(ModelFrames::toByte(c.x), ModelFrames::toByte(c.y), ModelFrames::toByte(c.z));
        }
    });
    frame.milliseconds = clock.elapsed();
    return frame;
}

// Pixels within the tolerance, counted apart for direct sky and for water:
// the sky is a small share of even a very wide view, so a fault confined to
// it would hide in the overall figure.
struct Agreement
{
    qint64 skyWithin = 0, skyPixels = 0;
    qint64 waterWithin = 0, waterPixels = 0;
    qint64 modelGlints = 0, renderedGlints = 0;
    int worst = 0;       // largest channel difference anywhere, in 1/255
    QPoint worstAt;      // where it is, in image coordinates (top row 0)
    QImage difference;   // per-channel difference, amplified 8 times

    static double share(qint64 within, qint64 pixels) { return pixels ? double(within) / pixels : 1.0; }
    double all() const { return share(skyWithin + waterWithin, skyPixels + waterPixels); }
    double sky() const { return share(skyWithin, skyPixels); }
    double water() const { return share(waterWithin, waterPixels); }
    bool glintsAgree() const
    {
        return std::abs(renderedGlints - modelGlints) <= modelGlints * glintCountTolerance + 2.0;
    }
};

bool isGlint(QRgb c) { return std::min({ qRed(c), qGreen(c), qBlue(c) }) >= glintLevel; }

Agreement compare(const QImage &rendered, const ModelFrame &model)
{
    Agreement result;
    const int width = model.image.width();
    result.difference = QImage(model.image.size(), QImage::Format_RGB32);
    for (int row = 0; row < model.image.height(); ++row) {
        const auto *a = reinterpret_cast<const QRgb *>(rendered.constScanLine(row));
        const auto *b = reinterpret_cast<const QRgb *>(model.image.constScanLine(row));
        auto *d = reinterpret_cast<QRgb *>(result.difference.scanLine(row));
        for (int x = 0; x < width; ++x) {
            const int dr = std::abs(qRed(a[x]) - qRed(b[x]));
            const int dg = std::abs(qGreen(a[x]) - qGreen(b[x]));
            const int db = std::abs(qBlue(a[x]) - qBlue(b[x]));
            const int worst = std::max({ dr, dg, db });
            if (worst > result.worst) {
                result.worst = worst;
                result.worstAt = QPoint(x, row);
            }
            result.modelGlints += isGlint(b[x]);
            result.renderedGlints += isGlint(a[x]);
            const bool within = worst <= channelTolerance;
            if (model.sky[std::size_t(row) * std::size_t(width) + std::size_t(x)]) {
                ++result.skyPixels;
                result.skyWithin += within;
            } else {
                ++result.waterPixels;
                result.waterWithin += within;
            }
            d[x] = qRgb(std::min(255, dr * 8), std::min(255, dg * 8), std::min(255, db * 8));
        }
    }
    return result;
}

// Keeps the three images of a comparison where a person can look at them:
// in SEALUME_PICTURE_DIR when that is set, else in a new temporary directory.
void saveImages(const QString &name, const QImage &rendered, const QImage &model,
                const Agreement &agreement)
{
    QString dir = qEnvironmentVariable("SEALUME_PICTURE_DIR");
    if (dir.isEmpty()) {
        QTemporaryDir kept(QDir::temp().filePath(QStringLiteral("sealume-picture-XXXXXX")));
        kept.setAutoRemove(false);
        dir = kept.path();
    }
    QDir().mkpath(dir);
    const QString stem = dir + QLatin1Char('/') + name + QLatin1Char('-');
    rendered.save(stem + QStringLiteral("rendered.png"));
    model.save(stem + QStringLiteral("model.png"));
    agreement.difference.save(stem + QStringLiteral("diff.png"));
    qInfo("saved %srendered.png, %smodel.png and %sdiff.png (difference x8)", qPrintable(stem),
          qPrintable(stem), qPrintable(stem));
}

// Compares, reports the figures, keeps the images on failure (or when asked
// to) and says whether the whole frame, its direct sky and its water reach
// the required share and the glints are as many.
bool agrees(const QString &name, const QImage &rendered, const ModelFrame &model)
{
    const Agreement a = compare(rendered, model);
    const QPoint at = a.worstAt;
    qInfo("%s: %.3f%% of pixels within %d/255 in every channel (direct sky %.3f%% of %lld, "
          "water %.3f%% of %lld); largest difference %d/255 at (%d, %d): rendered #%06x, "
          "model #%06x; %lld glints (model %lld); model %lld ms",
          qPrintable(name), a.all() * 100.0, channelTolerance, a.sky() * 100.0, a.skyPixels,
          a.water() * 100.0, a.waterPixels, a.worst, at.x(), at.y(), rendered.pixel(at) & 0xffffff,
          model.image.pixel(at) & 0xffffff, a.renderedGlints, a.modelGlints, model.milliseconds);
    const bool ok = a.all() >= requiredShare && a.sky() >= requiredShare && a.water() >= requiredShare
        && a.glintsAgree();
    if (!ok || qEnvironmentVariableIsSet("SEALUME_PICTURE_DIR"))
        saveImages(name, rendered, model.image, a);
    return ok;
}

// The uniform values of the program bound in the view's context.
struct Uniforms
{
    GLuint program = 0;
    GLint linked = GL_FALSE;
    float width = -1.0f;
    float height = -1.0f;
    float time = -1.0f;
};

Uniforms readUniforms(QtWater &view)
{
    Uniforms u;
    view.makeCurrent();
    QOpenGLFunctions *gl = view.context()->functions();
    GLint program = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    u.program = GLuint(program);
    if (u.program != 0) {
        gl->glGetProgramiv(u.program, GL_LINK_STATUS, &u.linked);
        gl->glGetUniformfv(u.program, gl->glGetUniformLocation(u.program, "iWidth"), &u.width);
        gl->glGetUniformfv(u.program, gl->glGetUniformLocation(u.program, "iHeight"), &u.height);
        // The stage takes the time as every octave's time term, factor times
        // time modulo 2 pi, in half turns. The first two octaves, of factors 2 and 2.14,
        // beat with 0.14 times the time: that gives the time roughly (for
        // views younger than about 90 s), the first octave then to within
        // the float rounding of its term, far less than the 0.0005 of one
        // millisecond of the view's clock.
        GLfloat terms[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
        gl->glGetUniformfv(u.program, gl->glGetUniformLocation(u.program, "iTimeTerms[0]"), terms);
        const double halfTurn = std::acos(-1.0);
        const double period = 2.0 * halfTurn;
        const double term0 = double(terms[0]) * halfTurn;
        const double term1 = double(terms[1]) * halfTurn;
        const double rough = std::fmod(term1 - term0 + period, period) / 0.14;
        const double turns = std::round((2.0 * rough - term0) / period);
        const double milliseconds = std::round((term0 + turns * period) / 2.0 / 0.0005);
        u.time = float(milliseconds) * 0.0005f;
    }
    view.doneCurrent();
    return u;
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void resources_data();
    void resources();
    void frames_data();
    void frames();
    void viewUniforms();
    void viewFrame();
};

void TestPicture::resources_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sourceFile");
    QTest::newRow("vertex") << ":/vertex.glsl" << QFINDTESTDATA("../shaders/vertex.glsl");
    QTest::newRow("fragment") << ":/fragment.glsl" << QStringLiteral(SEALUME_FRAGMENT);
}

// The shader texts sit uncompressed at the root of the collection, byte for
// byte the vertex stage of the source tree and the fragment stage the build
// makes.
void TestPicture::resources()
{
    QFETCH(QString, path);
    QFETCH(QString, sourceFile);

    const QResource resource(path);
    QVERIFY2(resource.isValid(), qPrintable(path));
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);

    QFile source(sourceFile);
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(sourceFile));
    const QByteArray expected = source.readAll();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(resource.size(), qint64(expected.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(resource.data()), int(resource.size())),
             expected);
}

void TestPicture::frames_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("time");

    QTest::newRow("16:9") << 320 << 180 << 10.0f;
    // Wider than about 3.87:1 the two top corners look at the sky directly:
    // the only frame whose direct sky is compared.
    QTest::newRow("4.2:1, sky at the top corners") << 336 << 80 << 3.5f;
    QTest::newRow("late, T = 100.25") << 320 << 180 << 100.25f;
    QTest::newRow("portrait 3:5, T = 0") << 120 << 200 << 0.0f;
}

// The renderer draws through the same program build, quad, matrices and
// uniform calls as the view; its frame must agree with the model.
void TestPicture::frames()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, time);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString renderedPath = work.filePath(QStringLiteral("rendered.png"));

    QProcess render;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    render.setProcessEnvironment(environment);
    render.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    render.start(QStringLiteral(SEALUME_RENDER),
                 { QStringLiteral("--size"), QStringLiteral("%1x%2").arg(width).arg(height),
                   QStringLiteral("--time"), QString::number(double(time), 'g', 9),
                   QStringLiteral("--out"), renderedPath });
    QVERIFY2(render.waitForFinished(120000), "sealume-render did not finish");
    QCOMPARE(render.exitStatus(), QProcess::NormalExit);
    QCOMPARE(render.exitCode(), 0);

    const QImage rendered = QImage(renderedPath).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(rendered.size(), QSize(width, height));

    // The shader's time is single precision: give the model that same value.
    const ModelFrame model = modelFrame(width, height, double(time));
    const QString name = QStringLiteral("%1x%2-T%3").arg(width).arg(height).arg(double(time));
    QVERIFY2(agrees(name, rendered, model), "too few pixels or glints agree with the model");
}

// After a paint, the view's bound program holds the framebuffer size and the
// view's clock: whole milliseconds since construction times 0.0005.
void TestPicture::viewUniforms()
{
    QElapsedTimer clock;
    clock.start();
    QtWater view(nullptr);
    const qint64 constructed = clock.elapsed();
    view.resize(200, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy frames(&view, &QOpenGLWidget::frameSwapped);
    QTRY_VERIFY(frames.count() > 0);
    // Let the clock run on, then take a frame that starts after a known moment.
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= 400, 2000);
    frames.clear();
    const qint64 before = clock.elapsed();
    QTRY_VERIFY(frames.count() > 0);
    const qint64 after = clock.elapsed();

    const Uniforms u = readUniforms(view);
    QVERIFY(u.program != 0);
    QCOMPARE(u.linked, GLint(GL_TRUE));

    const qreal ratio = view.devicePixelRatioF();
    qInfo("device-pixel ratio %g, view %dx%d, iWidth %g, iHeight %g, iTime %g (clock %lld..%lld ms)",
          ratio, view.width(), view.height(), double(u.width), double(u.height), double(u.time),
          before - constructed, after);
    QCOMPARE(u.width, float(view.width() * ratio));
    QCOMPARE(u.height, float(view.height() * ratio));

    // The view's clock started within the first `constructed` ms of ours;
    // the frame was painted between `before` and `after`. Whole
    // milliseconds on both clocks: one more of slack each way.
    const float earliest = float(before - constructed - 1) * 0.0005f;
    const float latest = float(after + 1) * 0.0005f;
    QVERIFY2(u.time >= earliest && u.time <= latest,
             qPrintable(QStringLiteral("iTime %1 outside [%2, %3]").arg(u.time).arg(earliest).arg(latest)));
}

// A frame of the view itself, at its framebuffer size, against the model at
// the uniforms the view sent for it.
void TestPicture::viewFrame()
{
    QtWater view(nullptr);
    // Whole framebuffer pixels at ratios 1.25, 1.5 and 2.
    view.resize(160, 96);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy frames(&view, &QOpenGLWidget::frameSwapped);
    QTRY_VERIFY(frames.count() > 0);

    // Paints one more frame and reads it back; nothing paints in between.
    const QImage grabbed = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const Uniforms u = readUniforms(view);
    QCOMPARE(grabbed.size(), QSize(int(u.width), int(u.height)));

    const ModelFrame model = modelFrame(grabbed.width(), grabbed.height(), double(u.time));
    const QString name = QStringLiteral("view-%1x%2-T%3").arg(grabbed.width()).arg(grabbed.height()).arg(double(u.time));
    QVERIFY2(agrees(name, grabbed, model), "too few pixels or glints agree with the model");
}

int main(int argc, char **argv)
{
    // Two framebuffer pixels per logical pixel unless the caller chooses:
    // the view must then hand the shader its size in framebuffer pixels.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestPicture test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picture.moc"
