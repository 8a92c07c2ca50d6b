// Frames per second of real QtWater windows against a bare draw loop that
// goes through the same WaterPass steps in a plain QWindow, so that what the
// view adds (the framework's composition of its framebuffer, the paced
// repaints, the event loop) shows as a ratio. With --view it times the view
// alone, in frames per second and in the process's CPU time a frame (what a
// frame costs with a software renderer, whose threads draw it, whatever the
// view's timer allows). With --screens it shows one full-screen QtWater per
// screen, all on this thread, and counts each one's frames.

#include "render/qtwater.h"
#include "render/qvgeometryrectangle.h"
#include "render/waterpass.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Frames that one view has put on screen, counted once the first is there.
struct Counter
{
    int frames = 0;
};

// Shows the views, waits for each one's first frame, then counts frames for
// the given time; returns frames per second of each view, and in
// cpuPerFrame the CPU time the process took meanwhile, every thread's, over
// the frames of all views.
std::vector<double> countViewFrames(std::vector<QtWater *> &views, double seconds, double *cpuPerFrame = nullptr)
{
    std::vector<Counter> counters(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
        QObject::connect(views[i], &QOpenGLWidget::frameSwapped, [&counters, i] { ++counters[i].frames; });
    auto allStarted = [&] {
        for (const Counter &c : counters)
            if (c.frames < 2)
                return false;
        return true;
    };
    while (!allStarted())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (Counter &c : counters)
        c.frames = 0;
    QElapsedTimer clock;
    const std::clock_t cpuStart = std::clock();
    clock.start();
    while (clock.elapsed() < seconds * 1000.0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::vector<double> rates;
    int frames = 0;
    for (const Counter &c : counters) {
        rates.push_back(c.frames / elapsed);
        frames += c.frames;
    }
    if (cpuPerFrame)
        *cpuPerFrame = frames > 0 ? cpuSeconds / frames : 0.0;
    for (QtWater *view : views)
        QObject::disconnect(view, &QOpenGLWidget::frameSwapped, nullptr, nullptr);
    return rates;
}

// The view's frames per second; in cpuPerFrame the CPU time of a frame. In
// drawnBy, the Qt and the OpenGL implementation that drew them.
double viewRate(QSize size, double seconds, double *cpuPerFrame = nullptr, QString *drawnBy = nullptr)
{
    QtWater view(nullptr);
    view.resize(size);
    view.show();
    std::vector<QtWater *> views { &view };
    const double rate = countViewFrames(views, seconds, cpuPerFrame).front();
    if (drawnBy) {
        view.makeCurrent();
        QOpenGLFunctions &gl = *view.context()->functions();
        *drawnBy = QStringLiteral("Qt %1; %2, OpenGL %3")
                       .arg(QString::fromLatin1(qVersion()),
                            QString::fromLatin1(reinterpret_cast<const char *>(gl.glGetString(GL_RENDERER))),
                            QString::fromLatin1(reinterpret_cast<const char *>(gl.glGetString(GL_VERSION))));
        view.doneCurrent();
    }
    return rate;
}

// The same drawing steps as the view, straight into a window's back buffer,
// as fast as they go; the window requests the view's surface format.
double bareRate(QSize size, double seconds)
{
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    QSurfaceFormat format;
    format.setSamples(4);
    window.setFormat(format);
    window.resize(size);
    window.show();
    while (!window.isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&window))
        return 0.0;
    QOpenGLFunctions &gl = *context.functions();
    QvGeometryRectangle quad(nullptr);
    QOpenGLShaderProgram program;
    WaterPass::setRenderState(gl);
    quad.initialize();
    gl.glViewport(0, 0, size.width(), size.height());
    WaterPass::setProjection(size.width(), size.height());
    if (!WaterPass::buildProgram(program))
        return 0.0;
    QElapsedTimer animation;
    animation.start();
    auto frame = [&] {
        const WaterPass::Frame f = { float(size.width()), float(size.height()),
                                     WaterPass::timeFromMilliseconds(animation.elapsed()), double(size.width()),
                                     double(size.height()) };
        WaterPass::drawFrame(gl, program, quad, f);
        context.swapBuffers(&window);
        QCoreApplication::processEvents();
    };
    frame();  // compiles the stage's code
    frame();
    int frames = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000.0) {
        frame();
        ++frames;
    }
    const double rate = frames / (clock.nsecsElapsed() / 1e9);
    std::printf("bare draw: %d samples per pixel\n", context.format().samples());
    context.doneCurrent();
    return rate;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Frames per second of the water view."));
    parser.addOption({ "size", "Window size for the view against the bare draw.", "WxH", "640x360" });
    parser.addOption({ "seconds", "Counting time of each run.", "S", "5" });
    parser.addOption({ "rounds", "Alternating runs of the view and the bare draw.", "N", "2" });
    parser.addOption({ "view", "The view alone: frames per second and CPU time a frame." });
    parser.addOption({ "screens", "One full-screen view per screen instead." });
    parser.addHelpOption();
    parser.process(application);

    bool ok = false;
    const double seconds = parser.value("seconds").toDouble(&ok);
    if (!ok || seconds <= 0.0)
        parser.showHelp(2);
    const int rounds = parser.value("rounds").toInt(&ok);
    if (!ok || rounds < 1)
        parser.showHelp(2);

    if (parser.isSet("screens")) {
        std::vector<std::unique_ptr<QtWater>> owned;
        std::vector<QtWater *> views;
        for (QScreen *screen : QGuiApplication::screens()) {
            owned.emplace_back(new QtWater(nullptr));
            owned.back()->setGeometry(screen->geometry());
            owned.back()->showFullScreen();
            views.push_back(owned.back().get());
        }
        const std::vector<double> rates = countViewFrames(views, seconds);
        double total = 0.0;
        for (std::size_t i = 0; i < rates.size(); ++i) {
            const QSize size = views[i]->size();
            std::printf("screen %zu (%dx%d): %.2f frames/s\n", i, size.width(), size.height(), rates[i]);
            total += rates[i];
        }
        std::printf("%zu screens: %.2f frames/s per window on average, %.2f frames/s in all\n", rates.size(),
                    total / rates.size(), total);
        return 0;
    }

    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(parser.value("size"));
    if (!m.hasMatch())
        parser.showHelp(2);
    const QSize size(m.captured(1).toInt(), m.captured(2).toInt());

    if (parser.isSet("view")) {
        QString drawnBy;
        for (int round = 0; round < rounds; ++round) {
            double cpuPerFrame = 0.0;
            const double rate = viewRate(size, seconds, &cpuPerFrame, &drawnBy);
            std::printf("view at %dx%d: %.2f frames/s, %.2f ms of CPU a frame\n", size.width(), size.height(), rate,
                        cpuPerFrame * 1000.0);
        }
        std::printf("drawn by: %s\n", qPrintable(drawnBy));
        return 0;
    }

    double view = 0.0;
    double bare = 0.0;
    for (int round = 0; round < rounds; ++round) {
        const double v = viewRate(size, seconds);
        const double b = bareRate(size, seconds);
        std::printf("round %d at %dx%d: view %.2f frames/s, bare draw %.2f frames/s\n", round + 1, size.width(),
                    size.height(), v, b);
        view += v;
        bare += b;
    }
    view /= rounds;
    bare /= rounds;
    std::printf("%dx%d: view %.2f frames/s, bare draw %.2f frames/s; the view's frame costs %.1f%% more\n",
                size.width(), size.height(), view, bare, (bare / view - 1.0) * 100.0);
    return 0;
}
