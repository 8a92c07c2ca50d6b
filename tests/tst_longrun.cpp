// The sea after hours and days of running: frames of sealume-render at large
// animation times against the double-precision model, the motion over one
// timer tick there, the time terms the view hands the fragment stage from
// its millisecond clock, and the view itself after days of running.

#include "render/octaves.h"
#include "render/qtwater.h"
#include "render/waterpass.h"
#include "modelframe.h"
#include "tests/support/clockjump.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// As close to the model as a frame a few seconds after the start: every
// channel within 2/255 on at least this share of the pixels.
const int channelTolerance = 2;
const double requiredShare = 0.995;

// One tick of the view's 25 ms timer, in animation time.
const double tick = 0.0125;

// The frame of sealume-render, given the time as text, as a user would.
QImage renderedFrame(QSize size, const QString &time)
{
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("frame.png"));
    QProcess render;
    render.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    render.start(QStringLiteral(SEALUME_RENDER),
                 { QStringLiteral("--size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                   QStringLiteral("--time"), time, QStringLiteral("--out"), path });
    if (!render.waitForFinished(120000) || render.exitStatus() != QProcess::NormalExit || render.exitCode() != 0)
        return QImage();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

int channelDifference(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                      std::abs(qBlue(a) - qBlue(b)) });
}

double shareWithin(const QImage &a, const QImage &b)
{
    qint64 within = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            within += channelDifference(a.pixel(x, y), b.pixel(x, y)) <= channelTolerance;
    return double(within) / (qint64(a.width()) * a.height());
}

// Mean absolute difference of all channels, in 1/255 steps.
double meanDifference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * qint64(a.width()) * a.height());
}

// Keeps frames where a person can look at them.
void keep(const QString &name, const QList<QPair<QString, QImage>> &images)
{
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("sealume-longrun-XXXXXX")));
    dir.setAutoRemove(false);
    for (const auto &image : images)
        image.second.save(dir.filePath(name + QLatin1Char('-') + image.first + QStringLiteral(".png")));
    qWarning("frames kept in %s", qPrintable(dir.path()));
}

// The view's clock at its last frame, in whole milliseconds, read back from
// the time terms it handed the fragment stage. Octave 0's term is its time
// factor (2) × 0.0005 × milliseconds modulo 2 pi, in half turns, in single precision: exact
// to well below a millisecond. `near`, within a second of the clock, gives
// the whole turns. -1 when no linked program is bound.
qint64 viewClock(QtWater &view, qint64 near)
{
    view.makeCurrent();
    QOpenGLFunctions *gl = view.context()->functions();
    GLint program = 0;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint linked = GL_FALSE;
    GLfloat terms[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
    if (program != 0) {
        gl->glGetProgramiv(GLuint(program), GL_LINK_STATUS, &linked);
        const QByteArray name = QByteArray(Octaves::timeTermsUniform) + "[0]";
        gl->glGetUniformfv(GLuint(program), gl->glGetUniformLocation(GLuint(program), name.constData()), terms);
    }
    view.doneCurrent();
    if (linked != GL_TRUE)
        return -1;
    // The terms are in half turns.
    const double period = 2.0;
    const double perMillisecond = Octaves::timeFactor(0) * 0.0005 / std::acos(-1.0);
    const double turns = std::round((double(near) * perMillisecond - double(terms[0])) / period);
    return std::llround((double(terms[0]) + turns * period) / perMillisecond);
}

} // namespace

class tst_LongRun : public QObject
{
    Q_OBJECT

private slots:
    void framesAgree_data();
    void framesAgree();
    void movesSmoothly_data();
    void movesSmoothly();
    void timeTermsFollowTheClock_data();
    void timeTermsFollowTheClock();
    void viewAfterDays_data();
    void viewAfterDays();
};

void tst_LongRun::framesAgree_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("time");

    const struct { const char *name; const char *time; } runs[] = {
        { "10 s", "5" }, { "2 h", "3600" }, { "8 h", "14400" }, { "a day", "43200" }, { "a week", "302400" },
    };
    const struct { const char *name; QSize size; } sizes[] = {
        { "wide", QSize(320, 180) }, { "square", QSize(192, 192) },
    };
    for (const auto &size : sizes)
        for (const auto &run : runs)
            QTest::addRow("%s, %s", size.name, run.name) << size.size << QString::fromLatin1(run.time);
}

// After hours and days the frames are as close to the model as after
// seconds.
void tst_LongRun::framesAgree()
{
    QFETCH(QSize, size);
    QFETCH(QString, time);

    const QImage rendered = renderedFrame(size, time);
    QCOMPARE(rendered.size(), size);
    const QImage model = ModelFrames::frame(size, time.toDouble());
    const double share = shareWithin(rendered, model);
    qInfo("%s: %.3f%% of pixels within %d/255 of the model", QTest::currentDataTag(), share * 100.0,
          channelTolerance);
    if (share < requiredShare)
        keep(QStringLiteral("%1x%2-T%3").arg(size.width()).arg(size.height()).arg(time),
             { { QStringLiteral("rendered"), rendered }, { QStringLiteral("model"), model } });
    QVERIFY2(share >= requiredShare, "the frame strays from the model");
}

void tst_LongRun::movesSmoothly_data()
{
    QTest::addColumn<QString>("time");
    QTest::newRow("a day") << "43200";
    QTest::newRow("a week") << "302400";
}

// Over one timer tick the sea moves as much as the model's sea does: not
// still, not in jumps, not in noise.
void tst_LongRun::movesSmoothly()
{
    QFETCH(QString, time);
    const QString later = QString::number(time.toDouble() + tick, 'f', 4);

    const QSize size(320, 180);
    const QImage first = renderedFrame(size, time);
    const QImage second = renderedFrame(size, later);
    QCOMPARE(first.size(), size);
    QCOMPARE(second.size(), size);
    const QImage modelFirst = ModelFrames::frame(size, time.toDouble());
    const QImage modelSecond = ModelFrames::frame(size, later.toDouble());

    const double moved = meanDifference(first, second);
    const double modelMoved = meanDifference(modelFirst, modelSecond);
    qInfo("%s: one tick changes the rendered frame by %.3f/255 on average, the model's by %.3f/255 (ratio %.3f)",
          QTest::currentDataTag(), moved, modelMoved, moved / modelMoved);
    const bool alike = moved >= 0.75 * modelMoved && moved <= 1.25 * modelMoved;
    if (!alike)
        keep(QStringLiteral("T%1").arg(time), { { QStringLiteral("rendered"), first },
                                                { QStringLiteral("rendered-later"), second },
                                                { QStringLiteral("model"), modelFirst },
                                                { QStringLiteral("model-later"), modelSecond } });
    QVERIFY2(alike, "the sea does not move as the model's does");
}

void tst_LongRun::timeTermsFollowTheClock_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::newRow("10 s") << Q_INT64_C(10000);
    QTest::newRow("4.7 h, past 2^24 ms") << Q_INT64_C(16777221);
    QTest::newRow("a day") << Q_INT64_C(86400003);
    QTest::newRow("a week") << Q_INT64_C(604800007);
    QTest::newRow("a year") << Q_INT64_C(31536000011);
}

// From the view's whole milliseconds to the stage: from one 25 ms tick to
// the next, every octave's time term moves on by its time factor, 2 × 1.07^k,
// times 0.0125, in half turns, however long the clock has run.
void tst_LongRun::timeTermsFollowTheClock()
{
    QFETCH(qint64, milliseconds);
    const double halfTurn = std::acos(-1.0);
    const double period = 2.0;  // the terms are in half turns
    const WaterPass::TimeTerms now = WaterPass::timeTerms(WaterPass::timeFromMilliseconds(milliseconds));
    const WaterPass::TimeTerms next = WaterPass::timeTerms(WaterPass::timeFromMilliseconds(milliseconds + 25));
    for (int k = 0; k < 48; ++k) {
        const std::size_t i = std::size_t(k);
        QVERIFY2(now[i] >= 0.0f && now[i] <= float(period), qPrintable(QStringLiteral("octave %1").arg(k)));
        const double expected = 2.0 * std::pow(1.07, k) * tick / halfTurn;
        const double advance = std::remainder(double(next[i]) - double(now[i]) - expected, period) + expected;
        QVERIFY2(std::abs(advance - expected) < 1e-6 / halfTurn,  // a millionth of a radian
                 qPrintable(QStringLiteral("octave %1 moved on by %2 instead of %3")
                                .arg(k)
                                .arg(advance, 0, 'g', 9)
                                .arg(expected, 0, 'g', 9)));
    }
}

void tst_LongRun::viewAfterDays_data()
{
    QTest::addColumn<qint64>("runFor");
    // Past 2^28 ms a float steps by 32 ms, past 2^34 by 2 s.
    QTest::newRow("three and a half days") << Q_INT64_C(302400000);
    QTest::newRow("a year") << Q_INT64_C(31536000000);
}

// The view itself, days after it was made: each frame hands the stage the
// view's clock to the millisecond, as on the first day, and shows the
// model's sea at that time.
void tst_LongRun::viewAfterDays()
{
    QFETCH(qint64, runFor);

    QElapsedTimer clock;
    clock.start();
    QtWater view(nullptr);
    const qint64 constructed = clock.elapsed();
    const QSize size(160, 90);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ClockJump::forward(runFor);

    // Frames a tick apart, each painted by the grab itself between `before`
    // and `after`. The view's clock started within the first `constructed`
    // ms of ours; whole milliseconds on both: one more of slack each way.
    QImage frame;
    qint64 milliseconds = 0;
    for (int i = 0; i < 8; ++i) {
        QTest::qWait(25);
        const qint64 before = clock.elapsed();
        frame = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const qint64 after = clock.elapsed();
        milliseconds = viewClock(view, before);
        QVERIFY2(milliseconds >= before - constructed - 1 && milliseconds <= after + 1,
                 qPrintable(QStringLiteral("frame %1: the view's clock read %2 ms; it was painted between %3 and %4 ms")
                                .arg(i).arg(milliseconds).arg(before - constructed).arg(after)));
    }

    QCOMPARE(frame.size(), size);
    const QImage model = ModelFrames::frame(size, double(milliseconds) * 0.0005);
    const double share = shareWithin(frame, model);
    qInfo("%s: the view's clock at %lld ms; %.3f%% of pixels within %d/255 of the model", QTest::currentDataTag(),
          milliseconds, share * 100.0, channelTolerance);
    if (share < requiredShare)
        keep(QStringLiteral("view-%1ms").arg(milliseconds), { { QStringLiteral("view"), frame }, { QStringLiteral("model"), model } });
    QVERIFY2(share >= requiredShare, "the view's frame strays from the model");
}

QTEST_MAIN(tst_LongRun)
#include "tst_longrun.moc"
