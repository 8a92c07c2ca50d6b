// With a fragment stage that does not build, every window still shows,
// draws without a linked program, and obeys its input rules.

#include "dialogs/qtsettings.h"
#include "saver/qtmain.h"
#include "tests/support/quits.h"

#include <QOpenGLShaderProgram>
#include <QtTest>

namespace {

int uniformWarnings = 0;

} // namespace

class TestBrokenShader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fullScreenWindow();
    void settingsDialog();
    void cleanupTestCase();
};

// Qt warns once per frame about uniforms set on a program that is not
// linked; a saver that runs for hours must not flood the session log.
void countUniformWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.contains("not linked"))
        ++uniformWarnings;
}

void TestBrokenShader::initTestCase()
{
    qInstallMessageHandler(countUniformWarnings);
    // Swap the built-in shader collection for one whose fragment stage
    // cannot compile, under the same resource names.
    Q_CLEANUP_RESOURCE(shaders);
    Q_INIT_RESOURCE(broken);
    QFile fragment(":/fragment.glsl");
    QVERIFY(fragment.open(QIODevice::ReadOnly));
    QVERIFY(fragment.readAll().contains("undefinedColour"));
}

void TestBrokenShader::fullScreenWindow()
{
    QtMain window(nullptr);
    window.resize(80, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage frame = window.grabFramebuffer();
    QCOMPARE(frame.size(), QSize(80, 60) * window.devicePixelRatioF());
    QOpenGLShaderProgram *program = window.findChild<QOpenGLShaderProgram *>();
    QVERIFY(program);
    QVERIFY(!program->isLinked());
    // The repaint timer keeps drawing without a program.
    QSignalSpy frames(&window, &QOpenGLWidget::frameSwapped);
    QTRY_VERIFY(frames.count() >= 3);

    QVERIFY(!quits([&] {
        QKeyEvent s(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &s);
    }));
    QVERIFY(quits([&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &escape);
    }));
}

void TestBrokenShader::settingsDialog()
{
    QtSettings dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QtWater *view = dialog.findChild<QtWater *>();
    QVERIFY(view);
    QTRY_VERIFY(view->findChild<QOpenGLShaderProgram *>());
    QVERIFY(!view->findChild<QOpenGLShaderProgram *>()->isLinked());

    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog.isVisible());
}

void TestBrokenShader::cleanupTestCase()
{
    qInstallMessageHandler(nullptr);
    QCOMPARE(uniformWarnings, 0);
}

QTEST_MAIN(TestBrokenShader)
#include "tst_brokenshader.moc"
