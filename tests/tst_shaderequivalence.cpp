// The product fragment stage against the straightforward formulation kept in
// tests/reference/fragment.glsl, both judged by the double-precision model
// of the same formulas: on every case the product's frame is within 2/255 of
// the model's in every channel on at least 99.5% of the pixels, and on no
// fewer pixels than the straightforward stage's frame, less 0.1 percentage
// points. The product may compute the picture another way (the normal's
// finite differences, say) as long as it stays as true to the model.
//
// How closely the two single-precision stages agree with each other (within
// 1/255) is printed beside, as a report: it is no rule, since a stage that
// is as true as the other but rounds differently disagrees with it on the
// ill-conditioned pixels.
//
// Faults that change the picture (an octave of the normal dropped, the clock
// off by a few milliseconds) must break the rule.

#include "render/qvgeometryrectangle.h"
#include "render/waterpass.h"
#include "modelframe.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Within this many 1/255 steps of the model in every channel...
const int modelTolerance = 2;
// ...on at least this share of the pixels...
const double requiredShare = 0.995;
// ...and on no less than the straightforward stage's share, less this.
const double allowedShortfall = 0.001;

struct Agreement
{
    double share = 0.0;  // pixels within the tolerance in every channel
    int worst = 0;       // largest channel difference, in 1/255 steps
};

Agreement compare(const QImage &a, const QImage &b, int tolerance)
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
            within += d <= tolerance;
        }
    }
    result.share = double(within) / (qint64(a.width()) * a.height());
    return result;
}

bool keepsTheRule(double productShare, double referenceShare)
{
    return productShare >= requiredShare && productShare >= referenceShare - allowedShortfall;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

struct Case
{
    const char *name;
    QSize size;
    double time;
};

// 16:9 a few seconds in; wider than 3.87:1, so that the top corners see the
// sky itself; later in the run; upright.
const Case cases[] = {
    { "16:9 at 5", QSize(384, 216), 5.0 },
    { "wide with sky at 1.25", QSize(560, 128), 1.25 },
    { "16:9 at 60", QSize(384, 216), 60.0 },
    { "portrait at 5", QSize(180, 320), 5.0 },
};

} // namespace

class tst_ShaderEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void trueToTheModel_data();
    void trueToTheModel();
    void faultsShow_data();
    void faultsShow();

private:
    bool build(QOpenGLShaderProgram &program, const QString &path);
    bool buildText(QOpenGLShaderProgram &program, const QString &text);
    QImage render(QOpenGLShaderProgram &program, QSize size, double time);
    void keep(const QString &name, const QList<QPair<QString, QImage>> &images);

    QOpenGLContext context;
    QOffscreenSurface surface;
    QScopedPointer<QvGeometryRectangle> quad;
    QOpenGLShaderProgram product;
    QOpenGLShaderProgram reference;
};

bool tst_ShaderEquivalence::build(QOpenGLShaderProgram &program, const QString &path)
{
    const bool built = WaterPass::buildProgram(program, path);
    if (!built)
        qWarning("%s: %s", qPrintable(path), qPrintable(program.log()));
    return built;
}

bool tst_ShaderEquivalence::buildText(QOpenGLShaderProgram &program, const QString &text)
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("sealume-fault-XXXXXX.glsl")));
    if (!file.open())
        return false;
    file.write(text.toUtf8());
    file.close();
    return build(program, file.fileName());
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

QImage tst_ShaderEquivalence::render(QOpenGLShaderProgram &program, QSize size, double time)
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

// Saves frames where a person can look at them.
void tst_ShaderEquivalence::keep(const QString &name, const QList<QPair<QString, QImage>> &images)
{
    const QString base = QDir::temp().filePath(QStringLiteral("sealume-equivalence-%1").arg(name));
    for (const auto &image : images)
        image.second.save(base + QLatin1Char('-') + image.first + QStringLiteral(".png"));
    qWarning("frames kept as %s-*.png", qPrintable(base));
}

void tst_ShaderEquivalence::trueToTheModel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("time");
    for (const Case &c : cases)
        QTest::newRow(c.name) << c.size << c.time;
}

void tst_ShaderEquivalence::trueToTheModel()
{
    QFETCH(QSize, size);
    QFETCH(double, time);

    const QImage a = render(product, size, time);
    const QImage b = render(reference, size, time);
    QCOMPARE(a.size(), size);

    // A frame of one colour would agree with any other such frame.
    std::set<QRgb> colours;
    for (int y = 0; y < a.height(); y += 3)
        for (int x = 0; x < a.width(); x += 3)
            colours.insert(a.pixel(x, y));
    QVERIFY2(colours.size() > 50, "the product frame is nearly uniform");

    const QImage model = ModelFrames::frame(size, time);
    const Agreement productToModel = compare(a, model, modelTolerance);
    const Agreement referenceToModel = compare(b, model, modelTolerance);
    const Agreement productToReference = compare(a, b, 1);
    qInfo("%s, %dx%d: within %d/255 of the model: product %.3f%%, reference %.3f%%;"
          " product within 1/255 of reference %.3f%% (worst %d/255)",
          QTest::currentDataTag(), size.width(), size.height(), modelTolerance, productToModel.share * 100.0,
          referenceToModel.share * 100.0, productToReference.share * 100.0, productToReference.worst);
    const bool kept = keepsTheRule(productToModel.share, referenceToModel.share);
    if (!kept)
        keep(QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^\\w.]")),
                                                                   QStringLiteral("-")),
             { { QStringLiteral("product"), a }, { QStringLiteral("reference"), b },
               { QStringLiteral("model"), model } });
    QVERIFY2(kept, "the product stage is less true to the model than the rule allows");
}

void tst_ShaderEquivalence::faultsShow_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("an octave of the normal dropped") << QStringLiteral("octave");
    QTest::newRow("clock 4 ms ahead") << QStringLiteral("clock");
}

// The rule has to be able to see a change of the picture, however small its
// cause.
void tst_ShaderEquivalence::faultsShow()
{
    QFETCH(QString, fault);
    const Case &c = cases[0];

    QOpenGLShaderProgram faulty;
    double faultyTime = c.time;
    if (fault == QLatin1String("octave")) {
        // The detailed field's tables hold one octave per line; the 41st
        // goes, the octaves after it drift from where the 40th leaves the
        // sample point.
        QString text = readText(QStringLiteral(":/fragment.glsl"));
        const QRegularExpression octave(QStringLiteral("\\n[ \\t]*[A-Z_]*OCTAVE[A-Z_]*\\([^\\n]*iTimeTerms\\[10\\]\\.x[^\\n]*"));
        QVERIFY(text.contains(octave));
        text.remove(octave);
        QVERIFY(buildText(faulty, text));
    } else {
        QVERIFY(build(faulty, QStringLiteral(":/fragment.glsl")));
        faultyTime += WaterPass::timeFromMilliseconds(4);
    }

    const QImage model = ModelFrames::frame(c.size, c.time);
    const Agreement faultToModel = compare(render(faulty, c.size, faultyTime), model, modelTolerance);
    const Agreement referenceToModel = compare(render(reference, c.size, c.time), model, modelTolerance);
    qInfo("%s: within %d/255 of the model: faulty product %.3f%%, reference %.3f%%", QTest::currentDataTag(),
          modelTolerance, faultToModel.share * 100.0, referenceToModel.share * 100.0);
    QVERIFY(!keepsTheRule(faultToModel.share, referenceToModel.share));
}

QTEST_MAIN(tst_ShaderEquivalence)
#include "tst_shaderequivalence.moc"
