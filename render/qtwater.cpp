#include "render/qtwater.h"

#include "render/qvgeometryrectangle.h"
#include "render/waterpass.h"

#include <QCoreApplication>
#include <QOpenGLShaderProgram>
#include <QTimerEvent>

// Qt keeps the shader programs it links for itself (those that put a view
// into its window) in a cache in the user's home folder, and so does Mesa
// for every program (llvmpipe too, since Mesa 23); Sealume writes no files.
// The settings hold for the whole process, so they are made once, as the
// application object of any program with views (the saver, its tools and
// tests) is built, before its first context; a user's own Mesa setting
// stays.
static void writeNoShaderCache()
{
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"))
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
}
Q_COREAPP_STARTUP_FUNCTION(writeNoShaderCache)

QtWater::QtWater(QWidget *parent)
    : QOpenGLWidget(parent)
{
    elapsedTimer.start();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(4);
    setFormat(surfaceFormat);

    quad.reset(new QvGeometryRectangle(this));
}

QtWater::~QtWater()
{
    // The buffers and the program belong to this view's context; release
    // them while it is current. Without a context (never shown) this does
    // nothing and only the buffer objects are deleted.
    makeCurrent();
    program.reset();
    quad.reset();
    doneCurrent();
}

QSize QtWater::minimumSizeHint() const
{
    return QSize(logicalDpiX() * 3 / 2, logicalDpiY());
}

QSize QtWater::sizeHint() const
{
    return minimumSizeHint() * 2.0;
}

void QtWater::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    update();
}

void QtWater::initializeGL()
{
    initializeOpenGLFunctions();
    WaterPass::setRenderState(*this);
    quad->initialize();
    updateProjection();
    buildProgram();
    startTimer(25);
}

void QtWater::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    updateProjection();
}

void QtWater::paintGL()
{
    // gl_FragCoord counts framebuffer pixels, so the shader gets the size in
    // framebuffer pixels too: the picture then fills the view at any scale.
    const qreal ratio = devicePixelRatioF();
    const WaterPass::Frame frame = {
        float(qRound(width() * ratio)),
        float(qRound(height() * ratio)),
        WaterPass::timeFromMilliseconds(elapsedTimer.elapsed()),
        double(width()),
        double(height()),
    };
    WaterPass::drawFrame(*this, *program, *quad, frame);
}

void QtWater::updateProjection()
{
    WaterPass::setProjection(double(width()), double(height()));
}

void QtWater::buildProgram()
{
    makeCurrent();
    program.reset(new QOpenGLShaderProgram(this));
    WaterPass::buildProgram(*program);
}
