// The quad, the matrices and the view's repaint rule, on real OpenGL.

#include "render/qtwater.h"
#include "render/qvgeometryrectangle.h"
#include "render/waterpass.h"

#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdint>
#include <vector>

namespace {

// Opens up the quad's buffers for reading back.
class OpenRectangle : public QvGeometryRectangle
{
public:
    OpenRectangle() : QvGeometryRectangle(nullptr) {}

    template <typename T>
    static std::vector<T> contents(QOpenGLBuffer &buffer, int count)
    {
        std::vector<T> values(count);
        buffer.bind();
        const bool read = buffer.read(0, values.data(), int(count * sizeof(T)));
        buffer.release();
        return read ? values : std::vector<T>();
    }

    std::vector<double> positions() { return contents<double>(*vertexBuffer, 8); }
    std::vector<double> texCoords() { return contents<double>(*texCoordBuffer, 8); }
    std::vector<std::uint32_t> indices() { return contents<std::uint32_t>(*indexBuffer, 4); }
    static int bytes(QOpenGLBuffer &buffer)
    {
        buffer.bind();
        const int size = buffer.size();
        buffer.release();
        return size;
    }
    int positionBytes() { return bytes(*vertexBuffer); }
    int texCoordBytes() { return bytes(*texCoordBuffer); }
    int indexBytes() { return bytes(*indexBuffer); }
};

// Counts its paints; lets a test see which timer events reach it.
class CountingWater : public QtWater
{
public:
    CountingWater() : QtWater(nullptr) {}
    int paints = 0;

protected:
    void paintGL() override
    {
        QtWater::paintGL();
        ++paints;
    }
};

// Swallows every timer event except those of one timer id.
class TimerGate : public QObject
{
public:
    int allowedId = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::Timer
            && static_cast<QTimerEvent *>(event)->timerId() != allowedId;
    }
};

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void quadBuffers();
    void quadCoversViewInTextureOrder();
    void anyTimerRepaints();

private:
    QOpenGLContext context;
    QOffscreenSurface surface;
};

void TestRender::initTestCase()
{
    if (!context.create())
        QSKIP("no OpenGL context can be made here");
    surface.setFormat(context.format());
    surface.create();
    QVERIFY(context.makeCurrent(&surface));
}

void TestRender::cleanupTestCase()
{
    context.doneCurrent();
}

void TestRender::quadBuffers()
{
    OpenRectangle quad;
    QCOMPARE(quad.indexCount, 0);
    quad.initialize();

    QCOMPARE(quad.indexCount, 4);
    QCOMPARE(quad.positionBytes(), 64);
    QCOMPARE(quad.texCoordBytes(), 64);
    QCOMPARE(quad.indexBytes(), 16);
    QCOMPARE(quad.positions(), (std::vector<double> { -0.5, -0.5, -0.5, 0.5, 0.5, -0.5, 0.5, 0.5 }));
    QCOMPARE(quad.texCoords(), (std::vector<double> { 0, 1, 0, 0, 1, 1, 1, 0 }));
    QCOMPARE(quad.indices(), (std::vector<std::uint32_t> { 0, 1, 2, 3 }));
}

// Draws the quad through the frame path with a program that shows its
// texture coordinates: the whole frame must be covered, (0, 0) at the
// top-left corner and (1, 1) at the bottom-right.
void TestRender::quadCoversViewInTextureOrder()
{
    const QSize size(64, 48);
    QOpenGLFramebufferObject framebuffer(size);
    QVERIFY(framebuffer.bind());
    QOpenGLFunctions *gl = context.functions();
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glClearColor(0, 0, 1, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);

    QTemporaryFile fragment;
    QVERIFY(fragment.open());
    fragment.write("void main() { gl_FragColor = vec4(gl_TexCoord[0].st, 0.0, 1.0); }\n");
    fragment.close();

    OpenRectangle quad;
    quad.initialize();
    WaterPass::setRenderState(*gl);
    WaterPass::setProjection(size.width(), size.height());
    QOpenGLShaderProgram program;
    QVERIFY(program.create());
    QVERIFY(program.addShaderFromSourceCode(QOpenGLShader::Vertex,
        "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }"));
    QVERIFY(program.addShaderFromSourceFile(QOpenGLShader::Fragment, fragment.fileName()));
    QVERIFY(program.link());
    QVERIFY(program.bind());
    WaterPass::drawFrame(*gl, program, quad, { 64.0f, 48.0f, 0.0f, 64.0, 48.0 });
    const QImage image = framebuffer.toImage();
    framebuffer.release();
    program.release();

    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QVERIFY2(qBlue(image.pixel(x, y)) == 0, qPrintable(QString("uncovered pixel %1,%2").arg(x).arg(y)));

    const auto near = [](int value, int expected) { return qAbs(value - expected) <= 8; };
    const QRgb topLeft = image.pixel(0, 0);
    const QRgb bottomRight = image.pixel(size.width() - 1, size.height() - 1);
    const QRgb topRight = image.pixel(size.width() - 1, 0);
    QVERIFY(near(qRed(topLeft), 0) && near(qGreen(topLeft), 0));
    QVERIFY(near(qRed(bottomRight), 255) && near(qGreen(bottomRight), 255));
    QVERIFY(near(qRed(topRight), 255) && near(qGreen(topRight), 0));
}

// The view repaints for every timer event, whichever timer sent it.
void TestRender::anyTimerRepaints()
{
    context.doneCurrent();
    CountingWater water;
    water.resize(64, 48);
    water.show();
    QVERIFY(QTest::qWaitForWindowExposed(&water));
    QTRY_VERIFY(water.paints > 0);

    TimerGate gate;
    water.installEventFilter(&gate);
    QTest::qWait(100);
    const int settled = water.paints;
    QTest::qWait(300);
    QCOMPARE(water.paints, settled); // with every timer gated, nothing repaints

    gate.allowedId = 424242;
    QTimerEvent foreign(gate.allowedId);
    QCoreApplication::sendEvent(&water, &foreign);
    QTRY_VERIFY(water.paints > settled);
    water.removeEventFilter(&gate);
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
