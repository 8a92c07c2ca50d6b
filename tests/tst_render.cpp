// The quad, the matrices and the view's repaint rule, on real OpenGL.

#include "render/qtwater.h"
#include "render/qvgeometryrectangle.h"
#include "render/waterpass.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QTemporaryFile>
#include <QtTest>

namespace {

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

    QvGeometryRectangle quad(nullptr);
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
