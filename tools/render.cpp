// Draws water frames offscreen at a fixed time, through the same program
// build, quad, matrices and uniform calls as the view. Writes a PNG or prints
// per-frame timings, optionally side by side with a second fragment stage.

#include "app/windowsystem.h"
#include "render/qvgeometryrectangle.h"
#include "render/waterpass.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QRegularExpression>
#include <QScopedPointer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char usage[] =
    "usage: sealume-render --size WxH [--time T] (--out FILE.png | --frames N [--compare-fragment FILE.glsl])"
    " [--fragment FILE.glsl]";

// Returns the exit status 2 for a malformed command line, so main() can return it directly;
// failure() uses 1 for runs that were asked for correctly but could not be carried out.
int usageError(const QString &why)
{
    std::fprintf(stderr, "sealume-render: %s; %s\n", qPrintable(why), usage);
    return 2;
}

// Prints and hands back the status 1 without exiting, so a caller can either return it at once or
// store it while OpenGL objects still have to be destroyed.
int failure(const QString &why)
{
    std::fprintf(stderr, "sealume-render: %s\n", qPrintable(why));
    return 1;
}

// Filled by parse(). A non-empty out makes main() write one picture; otherwise it times frames,
// and a non-empty compareFragment adds the second stage.
struct Options
{
    QSize size;
    double time = 0.0;  // kept in double precision: iTime is only its float value
    QString out;
    int frames = 0;
    // The ":/" prefix is a Qt resource path, so the default stage is built into the program and
    // needs no file on disk.
    QString fragment = QStringLiteral(":/fragment.glsl");
    QString compareFragment;  // empty: time one fragment stage only
};

// Frame times in milliseconds, as summarise() derives them from one list of samples.
struct Timings
{
    double median = 0.0;
    double min = 0.0;
    double max = 0.0;
};

// Takes the list by value, so sorting leaves the caller's samples in the order they were measured.
// The list must hold at least one sample, because front() and back() are undefined on an empty
// one.
Timings summarise(std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    const std::size_t n = milliseconds.size();
    Timings timings;
    // An odd count has a middle sample; an even count averages the two around the middle. Samples
    // 5, 1, 3 give 3, and 4, 1, 3, 2 sort to 1, 2, 3, 4 and give (2 + 3) / 2 = 2.5.
    timings.median = n % 2 ? milliseconds[n / 2] : (milliseconds[n / 2 - 1] + milliseconds[n / 2]) / 2.0;
    timings.min = milliseconds.front();
    timings.max = milliseconds.back();
    return timings;
}

void printTimings(const Options &options, const Timings &timings, const char *suffix)
{
    std::printf("%dx%d, %d frames: median %.2f ms, min %.2f ms, max %.2f ms%s\n", options.size.width(),
                options.size.height(), options.frames, timings.median, timings.min, timings.max, suffix);
}

// Returns an empty string when the options are sound, else what is wrong.
QString parse(const QStringList &arguments, Options &options)
{
    QCommandLineParser parser;
    parser.addOption({ "size", "Frame size in pixels.", "WxH" });
    parser.addOption({ "time", "Animation time (iTime), 0.5 per second of running.", "T" });
    parser.addOption({ "out", "PNG file to write.", "FILE" });
    parser.addOption({ "frames", "Frames to time.", "N" });
    parser.addOption({ "fragment", "Fragment stage to use instead of the built-in one.", "FILE" });
    parser.addOption({ "compare-fragment", "Second fragment stage to time frame by frame beside the first.",
                       "FILE" });
    // parse() reports a bad option through its result, where process() would print and exit by
    // itself; this keeps the message format and the exit status with usageError().
    if (!parser.parse(arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());

    // At most five digits per side keeps toInt() far from overflow. A missing --size yields an
    // empty value, which does not match either, so the option is mandatory. "0x360" does match and
    // is turned away by the range check below.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(parser.value("size"));
    if (!size.hasMatch())
        return QStringLiteral("--size must be WxH, for example 640x360");
    options.size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
    if (options.size.width() < 1 || options.size.height() < 1 || options.size.width() > 16384
        || options.size.height() > 16384)
        return QStringLiteral("--size must be between 1x1 and 16384x16384");

    if (parser.isSet("time")) {
        bool ok = false;
        options.time = parser.value("time").toDouble(&ok);
        if (!ok || !qIsFinite(options.time))
            return QStringLiteral("--time must be a number");
    }

    // Equal flags mean both options or neither were given; either way there is no single mode to
    // run.
    if (parser.isSet("out") == parser.isSet("frames"))
        return QStringLiteral("give exactly one of --out and --frames");
    options.out = parser.value("out");
    if (parser.isSet("frames")) {
        bool ok = false;
        options.frames = parser.value("frames").toInt(&ok);
        if (!ok || options.frames < 1)
            return QStringLiteral("--frames must be a positive whole number");
    }
    if (parser.isSet("fragment"))
        options.fragment = parser.value("fragment");
    if (parser.isSet("compare-fragment")) {
        if (!parser.isSet("frames"))
            return QStringLiteral("--compare-fragment needs --frames");
        options.compareFragment = parser.value("compare-fragment");
    }
    // compareFragment is empty unless a comparison was requested, hence the skip. QFileInfo
    // understands resource paths too, so the built-in stage passes through the same check. Testing
    // here reports a bad path before any OpenGL setup.
    for (const QString &file : { options.fragment, options.compareFragment }) {
        if (!file.isEmpty() && !QFileInfo(file).isReadable())
            return QStringLiteral("cannot read the fragment stage '%1'").arg(file);
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to stay ahead of QGuiApplication, whose constructor already connects to the window
    // system.
    if (!prepareWindowSystem(argc, argv))
        return failure(QStringLiteral("cannot reach a display; run it on a desktop or under Xvfb"));
    QGuiApplication application(argc, argv);

    Options options;
    // Reads the arguments from the application object, which has removed the options Qt handles
    // itself, such as -platform; parse() would reject those as unknown.
    const QString problem = parse(QCoreApplication::arguments(), options);
    if (!problem.isEmpty())
        return usageError(problem);

    QOpenGLContext context;
    if (!context.create())
        return failure(QStringLiteral("cannot create an OpenGL context"));
    QOffscreenSurface surface;
    // The surface takes the format the context really got, which may differ from the one
    // requested, because makeCurrent() needs the two to be compatible. The format must be set
    // before create().
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return failure(QStringLiteral("cannot make the OpenGL context current"));

    QOpenGLFunctions *gl = context.functions();
    // Carries a failure out of the block below. The framebuffer and the shader programs live in
    // that block so that their destructors run while the context is still current.
    int exitCode = 0;
    {
        QOpenGLFramebufferObject framebuffer(options.size);
        if (!framebuffer.isValid()) {
            context.doneCurrent();
            return failure(QStringLiteral("cannot create a %1x%2 framebuffer")
                               .arg(options.size.width())
                               .arg(options.size.height()));
        }
        framebuffer.bind();
        // The viewport has to match the framebuffer object, since a context's initial viewport
        // comes from the surface it was first made current on.
        gl->glViewport(0, 0, options.size.width(), options.size.height());

        QvGeometryRectangle quad(nullptr);
        QOpenGLShaderProgram program;
        QOpenGLShaderProgram compareProgram;
        WaterPass::setRenderState(*gl);
        quad.initialize();
        WaterPass::setProjection(options.size.width(), options.size.height());

        // A comparison stage that does not build ends the run before the main one is tried. The
        // single-stage branches below call drawFrame() without a bind() of their own, so they
        // depend on the program that buildProgram() or drawFrame() binds; keep that in mind when
        // reordering the builds.
        if (!options.compareFragment.isEmpty()
            && !WaterPass::buildProgram(compareProgram, options.compareFragment)) {
            exitCode = failure(QStringLiteral("the shader program with %1 does not build:\n%2")
                                   .arg(options.compareFragment, compareProgram.log()));
        } else if (!WaterPass::buildProgram(program, options.fragment)) {
            exitCode = failure(QStringLiteral("the shader program does not build:\n%1").arg(program.log()));
        } else {
            // One constant frame serves every draw: the animation time does not advance between
            // samples, so timing runs repeat the same picture.
            const WaterPass::Frame frame = {
                float(options.size.width()), float(options.size.height()), options.time,
                double(options.size.width()), double(options.size.height()),
            };
            if (!options.out.isEmpty()) {
                WaterPass::drawFrame(*gl, program, quad, frame);
                if (!framebuffer.toImage().save(options.out, "PNG"))
                    exitCode = failure(QStringLiteral("cannot write %1").arg(options.out));
            } else if (options.compareFragment.isEmpty()) {
                std::vector<double> milliseconds;
                for (int i = 0; i < options.frames; ++i) {
                    QElapsedTimer clock;
                    clock.start();
                    WaterPass::drawFrame(*gl, program, quad, frame);
                    // Nanoseconds to milliseconds: 16700000 becomes 16.7.
                    milliseconds.push_back(clock.nsecsElapsed() / 1e6);
                }
                printTimings(options, summarise(milliseconds), "");
            } else {
                // Alternate the two stages frame by frame, so that whatever
                // else loads the machine weighs on both alike.
                std::vector<double> first;
                std::vector<double> second;
                for (QOpenGLShaderProgram *p : { &program, &compareProgram }) {
                    p->bind();  // the first draw also compiles the stage's code: not timed
                    WaterPass::drawFrame(*gl, *p, quad, frame);
                }
                for (int i = 0; i < options.frames; ++i) {
                    for (QOpenGLShaderProgram *p : { &program, &compareProgram }) {
                        // Bound before the clock starts, so the bind call is not part of the
                        // sample. With --frames 100 each stage gets 100 samples, 200 timed draws
                        // in all.
                        p->bind();
                        QElapsedTimer clock;
                        clock.start();
                        WaterPass::drawFrame(*gl, *p, quad, frame);
                        (p == &program ? first : second).push_back(clock.nsecsElapsed() / 1e6);
                    }
                }
                const Timings a = summarise(first);
                const Timings b = summarise(second);
                std::printf("fragment:         %s\n", qPrintable(options.fragment));
                printTimings(options, a, "");
                std::printf("compare-fragment: %s\n", qPrintable(options.compareFragment));
                printTimings(options, b, "");
                // Above 1 the --fragment stage is the slower one: medians of 6 ms and 4 ms print
                // 1.500. The unrounded medians are divided, so the result can differ slightly from
                // the quotient of the printed ones.
                std::printf("ratio of medians (fragment / compare-fragment): %.3f\n", a.median / b.median);
            }
        }
        framebuffer.release();
    }
    // Comes after the block's closing brace, once the OpenGL objects in it are gone.
    context.doneCurrent();
    return exitCode;
}
