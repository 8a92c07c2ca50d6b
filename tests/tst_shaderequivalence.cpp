// The product fragment stage, which takes every octave's constants from
// precomputed tables, against the straightforward formulation kept in
// tests/reference/fragment.glsl: both draw the same frames, through the
// view's own drawing steps, to within 1/255 in every channel for all but a
// few ill-conditioned pixels. Two faults that change the picture (an octave
// dropped, the clock off by a few milliseconds) must fail that comparison.

#include "render/qvgeometryrectangle.h"
#include "render/waterpass.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QScopedPointer>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

// The frames agree when, over all of them, at least this share of the pixels
// is within one step of 1/255 in every channel, and no single frame falls
// below the second share. The two stages round differently (a folded
// constant here, a product in another order there), and a few pixels turn
// such a rounding step into a visible one: a march that just meets or just
// misses a crest, and reflections near y = -0.1, where the sky's
// 1 / (y + 0.1) changes sign. How many such pixels a frame has varies with
// the frame; even a literal copy of the loop with its constants from tables
// leaves 0.07% to 0.1% of them.
const double requiredShare = 0.999;
const double requiredFrameShare = 0.998;

struct Agreement
{
    double share = 0.0;  // pixels within 1/255 in every channel
    int worst = 0;       // largest channel difference, in 1/255 steps
};

Agreement compare(const QImage &a, const QImage &b)
{
    Agreement result;
    qint64 within = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({ std::abs(qRed(lineA[x]) - qRed(lineB[x])),
                                     std::abs(qGreen(lineA[x]) - qGreen(lineB[x])),
                                     std::abs(qBlue(lineA[x]) - qBlue(lineB[x])) });
            result.worst = std::max(result.worst, d);
            within += d <= 1;
        }
    }
    result.share = double(within) / (qint64(a.width()) * a.height());
    return result;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class tst_ShaderEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameFrames_data();
    void sameFrames();
    void pooled();
    void faultsShow_data();
    void faultsShow();

private:
    bool build(QOpenGLShaderProgram &program, const QString &path);
    QImage render(QOpenGLShaderProgram &program, QSize size, float time);
    void keep(const QString &name, const QImage &product, const QImage &reference);

    QOpenGLContext context;
    QOffscreenSurface surface;
    QScopedPointer<QvGeometryRectangle> quad;
    QOpenGLShaderProgram product;
    QOpenGLShaderProgram reference;
    qint64 pixels = 0;
    qint64 pixelsWithin = 0;
    int frames = 0;
};

bool tst_ShaderEquivalence::build(QOpenGLShaderProgram &program, const QString &path)
{
    const bool built = WaterPass::buildProgram(program, path);
    if (!built)
        qWarning("%s: %s", qPrintable(path), qPrintable(program.log()));
    return built;
}

void tst_ShaderEquivalence::initTestCase()
{
    QVERIFY(context.create());
    surface.setFormat(context.format());
    surface.create();
    QVERIFY(context.makeCurrent(&surface));
    quad.reset(new QvGeometryRectangle(nullptr));
    WaterPass::setRenderState(*context.functions());
    quad->initialize();
    QVERIFY(build(product, QStringLiteral(":/fragment.glsl")));
    QVERIFY(build(reference, QStringLiteral(SEALUME_REFERENCE_FRAGMENT)));
}

void tst_ShaderEquivalence::cleanupTestCase()
{
    if (context.makeCurrent(&surface)) {
        quad.reset();
        product.removeAllShaders();
        reference.removeAllShaders();
    }
}

QImage tst_ShaderEquivalence::render(QOpenGLShaderProgram &program, QSize size, float time)
{
    QOpenGLFunctions &gl = *context.functions();
    QOpenGLFramebufferObject framebuffer(size);
    framebuffer.bind();
    gl.glViewport(0, 0, size.width(), size.height());
    WaterPass::setProjection(size.width(), size.height());
    program.bind();
    const WaterPass::Frame frame = { float(size.width()), float(size.height()), time, double(size.width()),
                                     double(size.height()) };
    WaterPass::drawFrame(gl, program, *quad, frame);
    const QImage image = framebuffer.toImage().convertToFormat(QImage::Format_RGB32);
    framebuffer.release();
    return image;
}

// Saves both frames where a person can look at them.
void tst_ShaderEquivalence::keep(const QString &name, const QImage &product, const QImage &reference)
{
    const QString base = QDir::temp().filePath(QStringLiteral("sealume-equivalence-%1").arg(name));
    product.save(base + QStringLiteral("-product.png"));
    reference.save(base + QStringLiteral("-reference.png"));
    qWarning("frames kept as %s-{product,reference}.png", qPrintable(base));
}

void tst_ShaderEquivalence::sameFrames_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("time");

    QTest::newRow("320x180 at 0") << QSize(320, 180) << 0.0f;
    QTest::newRow("320x180 at 2.5") << QSize(320, 180) << 2.5f;
    QTest::newRow("320x180 at 10") << QSize(320, 180) << 10.0f;
    QTest::newRow("256x256 at 7.3") << QSize(256, 256) << 7.3f;
    QTest::newRow("odd 333x177 at 9.99") << QSize(333, 177) << 9.99f;
    QTest::newRow("tall 120x400 at 5") << QSize(120, 400) << 5.0f;
    // Wider than 3.87:1, so the top corners see the sky itself.
    QTest::newRow("wide 480x110 at 1.25") << QSize(480, 110) << 1.25f;
}

void tst_ShaderEquivalence::sameFrames()
{
    QFETCH(QSize, size);
    QFETCH(float, time);

    const QImage a = render(product, size, time);
    const QImage b = render(reference, size, time);
    QCOMPARE(a.size(), size);

    // A frame of one colour would agree with any other such frame.
    std::set<QRgb> colours;
    for (int y = 0; y < a.height(); y += 3)
        for (int x = 0; x < a.width(); x += 3)
            colours.insert(a.pixel(x, y));
    QVERIFY2(colours.size() > 50, "the product frame is nearly uniform");

    const Agreement agreement = compare(a, b);
    qInfo("%s: %.4f%% of pixels within 1/255, worst %d/255", QTest::currentDataTag(),
          agreement.share * 100.0, agreement.worst);
    if (agreement.share < requiredFrameShare)
        keep(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'), a, b);
    QVERIFY2(agreement.share >= requiredFrameShare,
             qPrintable(QStringLiteral("only %1% of pixels within 1/255").arg(agreement.share * 100.0)));
    const qint64 n = qint64(size.width()) * size.height();
    pixels += n;
    pixelsWithin += qRound64(agreement.share * n);
    ++frames;
}

void tst_ShaderEquivalence::pooled()
{
    QCOMPARE(frames, 7);  // every frame of sameFrames agreed on its own
    const double share = double(pixelsWithin) / pixels;
    qInfo("all frames: %.4f%% of %lld pixels within 1/255", share * 100.0, pixels);
    QVERIFY(share >= requiredShare);
}

void tst_ShaderEquivalence::faultsShow_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("last octave of the normal dropped") << QStringLiteral("octave");
    QTest::newRow("clock 4 ms ahead") << QStringLiteral("clock");
}

// The comparison has to be able to see what the brief forbids: a change of
// the picture, however small its cause.
void tst_ShaderEquivalence::faultsShow()
{
    QFETCH(QString, fault);
    const QSize size(320, 180);
    const float time = 2.5f;

    QOpenGLShaderProgram faulty;
    float faultyTime = time;
    if (fault == QLatin1String("octave")) {
        QString text = readText(QStringLiteral(":/fragment.glsl"));
        const int normal = text.indexOf(QLatin1String("float wavesNormal("));
        const int last = text.indexOf(QLatin1String("    LAST_OCTAVE("), normal);
        const int previous = text.lastIndexOf(QLatin1String("    OCTAVE("), last);
        QVERIFY(normal > 0 && previous > normal);
        // The 47th octave becomes the last: its drift goes, and so does the 48th.
        const int previousEnd = text.indexOf(QLatin1Char('\n'), previous);
        const int lastEnd = text.indexOf(QLatin1Char('\n'), last);
        QString line = text.mid(previous, previousEnd - previous);
        line.replace(QLatin1String("    OCTAVE("), QLatin1String("    LAST_OCTAVE("));
        line.remove(QRegularExpression(QStringLiteral(", vec2\\([^)]*\\)(?=, [^,]*\\)$)")));
        text.replace(previous, lastEnd - previous, line);
        QTemporaryFile file(QDir::temp().filePath(QStringLiteral("sealume-fault-XXXXXX.glsl")));
        QVERIFY(file.open());
        file.write(text.toUtf8());
        file.close();
        QVERIFY(build(faulty, file.fileName()));
    } else {
        QVERIFY(build(faulty, QStringLiteral(":/fragment.glsl")));
        faultyTime = time + WaterPass::timeFromMilliseconds(4);
    }

    const Agreement agreement = compare(render(faulty, size, faultyTime), render(reference, size, time));
    qInfo("%s: %.4f%% of pixels within 1/255, worst %d/255", QTest::currentDataTag(),
          agreement.share * 100.0, agreement.worst);
    QVERIFY(agreement.share < requiredShare);
}

QTEST_MAIN(tst_ShaderEquivalence)
#include "tst_shaderequivalence.moc"
